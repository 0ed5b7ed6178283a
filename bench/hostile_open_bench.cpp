// Opening each crafted file: the time of the open, and as counters the peak resident memory
// of a child process doing one open (peak_MiB) and whether the open succeeded (opened).
// The bar for each: under 5 s and under 1 GiB.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "crafted_inputs.h"
#include "exchange/exchange.h"
#include "bench_files.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

struct Files {
    bench::TempFolder folder{"tolvane_hostile_bench_"};
    fs::path& dir = folder.dir;
    std::vector<crafted::Case> cases = crafted::cases();
    Files() {
        for (const crafted::Case& c : cases) c.write(dir / c.file_name);
    }
};

Files& files() {
    static Files f;
    return f;
}

// The peak resident memory of one open, in a child so that the benchmark's own heap does not
// count: the child resets its high-water mark first.
double peak_mib(const fs::path& path) {
    return bench::peak_mib_of([&] { (void)open_document(path); });
}

void BM_OpenCraftedFile(benchmark::State& state) {
    const crafted::Case& c = files().cases[static_cast<size_t>(state.range(0))];
    const fs::path path = files().dir / c.file_name;
    state.SetLabel(c.name);
    bool opened = false;
    for (auto _ : state) {
        Result<DiagramDocument> doc = open_document(path);
        opened = doc.has_value();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["peak_MiB"] = peak_mib(path);
}

void each_case(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < crafted::cases().size(); ++i) b->Arg(static_cast<int64_t>(i));
}

BENCHMARK(BM_OpenCraftedFile)->Apply(each_case)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
