// One headless frame of the whole editor and one undo snapshot on a 10,000-shape drawing; opening,
// moving, undoing and the memory after 40 edits on a 100,000-shape drawing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/headless.h"
#include "exchange/exchange.h"

namespace tolvane {
namespace {

// Rows of 100 shapes, each 18 by 10, set 21 and 13 apart, so neighbours leave gaps of 3 and none
// overlap: shape 250 is at column 50 of row 2, x = 1070 and y = 46. Ids are drawn from
// doc.next_id, which so stays ahead of those already given out.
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
    // Joins shapes in pairs, 0 with 1, 2 with 3, so there are half as many connectors as shapes.
    // With an even number of columns a pair shares its row (98 with 99), and the connector spans
    // just the gap between the two. The bound on i + 1 leaves out the last shape of an odd count.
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

// Points both variables at a folder under the temporary folder, so that settings looked up through
// them are not the user's own. It has to run before the editor state is made, so the benchmarks
// below call it first.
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
    // The callback holds app and viewport by reference, so both are declared before the harness
    // and outlive it.
    ui::HeadlessHarness h([&] {
        viewport.begin_frame(false);
        update_editor(app, viewport);
    });
    // As the OpenGL 3 backend does: draw lists past 65,536 vertices split instead of asserting.
    h.io().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Warm-up, to keep the work of the first frames out of the timed loop.
    h.frames(3);
    if (button_held) {
        // Pressed on the ruler corner: the canvas sees the button but starts no gesture.
        h.move_pointer(ImVec2(260.0f, 160.0f));
        // No release follows, so the button stays down through the timed frames.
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

constexpr int kLargeDrawing = 100000;

// Writes the large drawing once per process in each format.
std::filesystem::path large_drawing_file(const char* extension) {
    const auto path = std::filesystem::temp_directory_path() / (std::string("tolvane_bench_100k") + extension);
    // The list starts empty in each process, so a file left by an earlier run is written again,
    // not measured as it is.
    static std::vector<std::filesystem::path> written;
    if (std::find(written.begin(), written.end(), path) == written.end()) {
        if (!save_document(large_drawing(kLargeDrawing), path)) std::abort();
        written.push_back(path);
    }
    return path;
}

void open_large_drawing(benchmark::State& state, const char* extension) {
    const auto path = large_drawing_file(extension);
    // The file is written by now; the loop times the opening and also the release of the document
    // at the end of each pass.
    for (auto _ : state) {
        auto doc = open_document(path);
        // A drawing that opens with shapes lost counts as a failure too, not as a fast result.
        if (!doc || doc->pages.at(0).shapes.size() != kLargeDrawing) state.SkipWithError("the drawing did not open");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_Open100k_Tolv(benchmark::State& state) { open_large_drawing(state, ".tolv"); }
void BM_Open100k_Vsdx(benchmark::State& state) { open_large_drawing(state, ".vsdx"); }

// The highest resident size the process has had so far. It does not fall when memory is freed, so
// it includes what earlier benchmarks of the same run reached.
double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The whole editor on the large drawing at zoom 1, with a shape's body under the pointer.
struct LargeEditor {
    EditorApp app = new_editor_state();
    Viewport viewport;
    // The callback captures this, so a LargeEditor has to stay where it was made. app and viewport
    // are declared first, to be built before the harness and destroyed after it.
    ui::HeadlessHarness h{[this] {
        viewport.begin_frame(false);
        update_editor(app, viewport);
    }};
    ImVec2 body;

    LargeEditor() {
        app.document = large_drawing(kLargeDrawing);
        app.wizard_hidden = true;
        h.io().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        // The canvas rectangle and the pan are read below, so the canvas must have been laid out
        // by then.
        h.frames(3);
        const ImVec2 origin = h.find("canvas_region")->rect.Min;
        const DiagramShape& first = app.document.pages[0].shapes[0];
        const float ruler = 22.0f;
        // From page to screen: the region's corner, the ruler, the pan, then the page position,
        // with no zoom factor because the zoom is 1. The first shape, at 20, 20 and 18 by 10, has
        // its middle at 29, 25 on the page.
        body = {origin.x + ruler + app.canvas.pan.x + first.x + first.width / 2,
                origin.y + ruler + app.canvas.pan.y + first.y + first.height / 2};
    }
    // Drags the first shape right and back by 40 points: one move, one undo snapshot.
    void move(int i) {
        const ImVec2 from = i % 2 ? ImVec2{body.x + 40, body.y} : body;
        const ImVec2 to = i % 2 ? body : ImVec2{body.x + 40, body.y};
        h.drag(from, to, 2);
    }
};

void BM_MoveWithUndoSnapshot100k(benchmark::State& state) {
    isolate_settings();
    LargeEditor editor;
    int i = 0;
    // Taken after the constructor's warm-up frames, so that frames_per_move counts just those of
    // the drags.
    const int frames_before = editor.h.frame_count();
    for (auto _ : state) {
        editor.move(i++);
        // The check and the release of the snapshot are not timed. Clearing the stack lets the
        // next move start from an empty one, which the test for exactly one entry relies on.
        state.PauseTiming();
        if (editor.app.undo_stack.size() != 1) state.SkipWithError("the move took no snapshot");
        editor.app.undo_stack.clear();
        state.ResumeTiming();
    }
    state.counters["frames_per_move"] =
        static_cast<double>(editor.h.frame_count() - frames_before) / static_cast<double>(state.iterations());
}

void BM_Undo100k(benchmark::State& state) {
    isolate_settings();
    LargeEditor editor;
    int i = 0;
    for (auto _ : state) {
        // The move only supplies a snapshot to undo; the timed part is undo() by itself, with no
        // frame drawn after it.
        state.PauseTiming();
        editor.move(i++);
        state.ResumeTiming();
        editor.app.undo();
        benchmark::DoNotOptimize(editor.app.document.pages.data());
    }
}

// Forty moves, each keeping its snapshot: the memory the undo history holds at its limit.
void BM_FortyEdits100k(benchmark::State& state) {
    isolate_settings();
    for (auto _ : state) {
        // A new editor in each pass, so the stack starts empty and the test for 40 entries can
        // hold. The peak is read while the editor and its snapshots are still alive.
        LargeEditor editor;
        for (int i = 0; i < 40; ++i) editor.move(i);
        if (editor.app.undo_stack.size() != 40) state.SkipWithError("not every move took a snapshot");
        state.counters["peak_rss_mb"] = peak_rss_mb();
    }
}

BENCHMARK(BM_EditorFrame_Idle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame_PrimaryButtonHeld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open100k_Tolv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Open100k_Vsdx)->Unit(benchmark::kMillisecond)->Iterations(3);
// With a fixed count the library does not call the function again and again to find one, which
// would repeat the costly set-up of the 100,000-shape editor.
BENCHMARK(BM_MoveWithUndoSnapshot100k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Undo100k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FortyEdits100k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tolvane

// Outside the namespaces, because it defines main.
BENCHMARK_MAIN();
