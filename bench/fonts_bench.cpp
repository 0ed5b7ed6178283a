// Registering the editor's fonts at start-up, and a whole editor frame on a page whose texts
// use 5,000 different characters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/fonts.h"
#include "app/gui/fonts_charset.h"
#include "app/gui/headless.h"
#include "base/utf8.h"

namespace tolvane {
namespace {

void BM_StartUpAtlasBuild(benchmark::State& state) {
    const auto candidates = fonts::editor_font_candidates();
    int width = 0, height = 0;
    for (auto _ : state) {
        ImFontAtlas atlas;
        fonts::register_font_candidates(atlas, candidates);
        width = atlas.TexData ? atlas.TexData->Width : 0;
        height = atlas.TexData ? atlas.TexData->Height : 0;
        benchmark::DoNotOptimize(width);
    }
    state.counters["tex_width"] = width;
    state.counters["tex_height"] = height;
}
BENCHMARK(BM_StartUpAtlasBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// 500 shapes of ten characters each, 5,000 different ones in all: kanji from U+4E00 on, most of
// them outside the start-up ranges.
DiagramDocument many_characters_drawing() {
    DiagramDocument doc = new_document();
    DiagramPage& page = current_page_mut(doc);
    char32_t next = 0x4E00;
    for (int i = 0; i < 500; ++i) {
        std::string text;
        for (int k = 0; k < 10; ++k) append_utf8(text, next++);
        // All in view of the canvas at 100 %, the texts overlapping.
        const float x = static_cast<float>(i % 20) * 38.0f;
        const float y = static_cast<float>(i / 20) * 20.0f;
        DiagramShape s = new_shape(doc.next_id++, ShapeKind::Rectangle, x, y, text);
        s.width = 36.0f;
        s.height = 18.0f;
        s.font_size = 9.0f;
        page.shapes.push_back(std::move(s));
    }
    return doc;
}

void BM_FrameWithFiveThousandCharacters(benchmark::State& state) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "tolvane_fonts_bench_home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    EditorApp app = new_editor_state();
    app.document = many_characters_drawing();
    app.wizard_hidden = true;
    Viewport viewport;
    ui::HeadlessHarness h([&] {
        viewport.begin_frame(false);
        update_editor(app, viewport);
    });
    // The first frames draw the texts, and the characters are added between them.
    h.frames(3);
    for (auto _ : state) h.frame();
    const ImTextureData* tex = h.io().Fonts->TexData;
    ImFontBaked* baked = ImGui::GetFont()->GetFontBaked(ImGui::GetFont()->LegacySize);
    int missing = 0;
    for (const DiagramShape& s : app.document.pages[0].shapes)
        for (char32_t c : decode_utf8(s.text, Utf8Replacement::EachByte)) missing += !baked->FindGlyphNoFallback(static_cast<ImWchar>(c));
    state.counters["tex_width"] = tex ? tex->Width : 0;
    state.counters["tex_height"] = tex ? tex->Height : 0;
    state.counters["missing_glyphs"] = missing;
}
BENCHMARK(BM_FrameWithFiveThousandCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

BENCHMARK_MAIN();
