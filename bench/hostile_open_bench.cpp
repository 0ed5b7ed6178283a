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

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

struct Files {
    fs::path dir;
    std::vector<crafted::Case> cases = crafted::cases();
    Files() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tolvane_hostile_bench_" + std::to_string(rd()));
        fs::create_directories(dir);
        for (const crafted::Case& c : cases) c.write(dir / c.file_name);
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Files& files() {
    static Files f;
    return f;
}

long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string_view(field).size()));
    return -1;
}

// The peak resident memory of one open, in a child so that the benchmark's own heap does not
// count: the child resets its high-water mark first.
double peak_mib(const fs::path& path) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        (void)open_document(path);
        long kib = status_kib("VmHWM:");
        (void)!write(fds[1], &kib, sizeof kib);
        _exit(0);
    }
    close(fds[1]);
    long kib = -1;
    if (read(fds[0], &kib, sizeof kib) != sizeof kib) kib = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return kib < 0 ? -1.0 : double(kib) / 1024.0;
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
