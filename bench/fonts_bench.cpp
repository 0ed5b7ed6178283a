// Building the editor's font atlas at start-up, and a whole editor frame on a page whose texts
// use 5,000 different characters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/fonts.h"
#include "app/gui/fonts_charset.h"
#include "app/gui/headless.h"

namespace tolvane {
namespace {

void BM_StartUpAtlasBuild(benchmark::State& state) {
    const auto candidates = fonts::editor_font_candidates();
    int width = 0, height = 0;
    for (auto _ : state) {
        ImFontAtlas atlas;
        fonts::register_font_candidates(atlas, candidates);
        unsigned char* pixels = nullptr;
        atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["tex_width"] = width;
    state.counters["tex_height"] = height;
}
BENCHMARK(BM_StartUpAtlasBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tolvane

BENCHMARK_MAIN();
