// Large drawings of the kind users make (shapes in a grid with short Japanese texts, about two
// connectors each): saving and opening 100,000 and 1,000,000 items as a drawing file and as a
// package (also one without its model part, rebuilt from its page parts), with the file's size
// and the peak resident memory of one save or open as counters; and what the undo history's 40
// snapshots of a 100,000-shape drawing cost.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "app/editor_app.h"
#include "exchange/exchange.h"
#include "exchange/vsdx_reader.h"
#include "large_drawing.h"
#include "platform/files.h"
#include "bench_files.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

const char* const kFormats[] = {".tolv", ".vsdx", ".vsdx without its model part"};

bench::TempFolder& folder() {
    static bench::TempFolder f("tolvane_large_bench_");
    return f;
}

using bench::peak_mib_of;

fs::path file_of(int64_t items, int format) {
    return folder().dir / ("drawing_" + std::to_string(items) + (format == 0 ? ".tolv" : ".vsdx"));
}

// The drawing is built and saved in a child, so that this process holds none of it while the
// opens are measured.
const fs::path& saved_file(int64_t items, int format) {
    static std::map<std::pair<int64_t, int>, fs::path> files;
    const int kind = format == 0 ? 0 : 1;
    auto it = files.find({items, kind});
    if (it != files.end()) return it->second;
    const fs::path path = file_of(items, kind);
    pid_t pid = fork();
    if (pid == 0) _exit(save_document(testing::large_drawing(static_cast<uint64_t>(items)), path) ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return files[{items, kind}] = path;
}

void BM_OpenLargeDrawing(benchmark::State& state) {
    const int64_t items = state.range(0);
    const int format = static_cast<int>(state.range(1));
    const fs::path& path = saved_file(items, format);
    state.SetLabel(std::to_string(items) + " items, " + kFormats[format]);
    // Without the model part: the package's bytes with the part renamed, read as the open does.
    std::string renamed;
    if (format == 2) renamed = testing::without_model_part(*read_file_bytes(path));
    auto open = [&] {
        Result<DiagramDocument> doc = format == 2 ? read_visio_package_bytes(renamed, nullptr) : open_document(path);
        if (!doc) std::fprintf(stderr, "%s\n", doc.error().c_str());
        benchmark::DoNotOptimize(doc);
    };
    for (auto _ : state) open();
    const double base = double(bench::status_kib("VmRSS:")) / 1024.0;
    const double peak = peak_mib_of(open);
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
    state.counters["peak_MiB"] = peak;
    state.counters["above_start_MiB"] = peak - base;
}

void BM_SaveLargeDrawing(benchmark::State& state) {
    const int64_t items = state.range(0);
    const int format = static_cast<int>(state.range(1));
    state.SetLabel(std::to_string(items) + " items, " + kFormats[format]);
    const DiagramDocument doc = testing::large_drawing(static_cast<uint64_t>(items));
    const fs::path path = folder().dir / ("saved" + std::string(format == 0 ? ".tolv" : ".vsdx"));
    auto save = [&] {
        Status s = save_document(doc, path);
        if (!s) std::fprintf(stderr, "%s\n", s.error().c_str());
    };
    for (auto _ : state) save();
    const double base = double(bench::status_kib("VmRSS:")) / 1024.0;
    const double peak = peak_mib_of(save);
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
    state.counters["peak_MiB"] = peak;
    state.counters["above_drawing_MiB"] = peak - base;
    fs::remove(path);
}

void formats(benchmark::internal::Benchmark* b, int count) {
    for (int64_t items : {100000, 1000000})
        for (int format = 0; format < count; ++format) b->Args({items, format});
}

BENCHMARK(BM_SaveLargeDrawing)->Apply([](auto* b) { formats(b, 2); })->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenLargeDrawing)->Apply([](auto* b) { formats(b, 3); })->Unit(benchmark::kMillisecond)->Iterations(1);

// The undo history full: 40 snapshots of a drawing of 100,000 shapes with their 200,000
// connectors, taken by 40 commands. Counters: the heap the drawing holds and the 40 hold.
// Heap bytes in use, small blocks and mapped ones.
size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_UndoHistoryOfALargeDrawing(benchmark::State& state) {
    EditorApp app;
    const size_t before = heap_in_use();
    app.document = testing::large_drawing(300000);
    const size_t drawing = heap_in_use() - before;
    for (auto _ : state) {
        for (size_t i = 0; i < kUndoLimit; ++i) app.push_undo_snapshot();
    }
    const size_t history = heap_in_use() - before - drawing;
    state.counters["drawing_MiB"] = double(drawing) / (1 << 20);
    state.counters["history_MiB"] = double(history) / (1 << 20);
    state.counters["snapshots"] = double(app.undo_stack.size());
}
BENCHMARK(BM_UndoHistoryOfALargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
