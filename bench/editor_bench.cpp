// One headless frame of the whole editor and one undo snapshot, on a 10,000-shape drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/headless.h"

namespace tolvane {
namespace {

DiagramDocument large_drawing(int shape_count) {
    DiagramDocument doc = new_document();
    DiagramPage& page = current_page_mut(doc);
    page.page_size = PageSize::LargeArchitecture;
    const int columns = 100;
    for (int i = 0; i < shape_count; ++i) {
        const auto kind = static_cast<ShapeKind>(i % kShapeKindCount);
        const float x = 20.0f + static_cast<float>(i % columns) * 21.0f;
        const float y = 20.0f + static_cast<float>(i / columns) * 13.0f;
        DiagramShape s = new_shape(doc.next_id++, kind, x, y, std::string(shape_default_text(kind)));
        s.width = 18.0f;
        s.height = 10.0f;
        page.shapes.push_back(std::move(s));
    }
    for (int i = 0; i + 1 < shape_count; i += 2) {
        DiagramConnector c;
        c.id = doc.next_id++;
        c.from_shape_id = page.shapes[static_cast<size_t>(i)].id;
        c.to_shape_id = page.shapes[static_cast<size_t>(i) + 1].id;
        c.from_port = PortSide::Right;
        c.to_port = PortSide::Left;
        c.stroke_width = 1.0f;
        page.connectors.push_back(c);
    }
    return doc;
}

void isolate_settings() {
    static const std::filesystem::path home = std::filesystem::temp_directory_path() / "tolvane_bench_home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
}

void frame_of_whole_editor(benchmark::State& state, bool button_held) {
    isolate_settings();
    EditorApp app = new_editor_state();
    app.document = large_drawing(10000);
    app.wizard_hidden = true;
    Viewport viewport;
    ui::HeadlessHarness h([&] {
        viewport.begin_frame(false);
        update_editor(app, viewport);
    });
    // As the OpenGL 3 backend does: draw lists past 65,536 vertices split instead of asserting.
    h.io().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    h.frames(3);
    if (button_held) {
        // Pressed on the ruler corner: the canvas sees the button but starts no gesture.
        h.move_pointer(ImVec2(260.0f, 160.0f));
        h.press(0);
        h.frame();
    }
    for (auto _ : state) h.frame();
    state.counters["shapes"] = 10000;
}

void BM_EditorFrame_Idle(benchmark::State& state) { frame_of_whole_editor(state, false); }
void BM_EditorFrame_PrimaryButtonHeld(benchmark::State& state) { frame_of_whole_editor(state, true); }

void BM_UndoSnapshot(benchmark::State& state) {
    isolate_settings();
    EditorApp app;
    app.document = large_drawing(10000);
    for (size_t i = 0; i < kUndoLimit; ++i) app.push_undo_snapshot();  // the steady state: full stack
    for (auto _ : state) {
        app.push_undo_snapshot();
        benchmark::DoNotOptimize(app.undo_stack.back().pages.data());
    }
}

BENCHMARK(BM_EditorFrame_Idle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame_PrimaryButtonHeld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

BENCHMARK_MAIN();
