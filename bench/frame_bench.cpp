// What a user meets in the editor's frames: a frame in which never-drawn characters appear (a
// pasted line of new kanji), frames of a continuous wheel zoom, the start of the real program
// (time to its first frame and resident memory, each in a process of its own under a display),
// and the memory after 20,000 distinct characters have been drawn.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/fonts_charset.h"
#include "app/gui/headless.h"
#include "exchange/exchange.h"
#include "wizard/templates.h"
#include "base/utf8.h"
#include "bench_files.h"

extern char** environ;

namespace tolvane {
namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path& bench_home() {
    static const std::filesystem::path home = std::filesystem::temp_directory_path() / "tolvane_frame_bench_home";
    return home;
}

void isolate_settings() {
    std::filesystem::create_directories(bench_home());
    setenv("HOME", bench_home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (bench_home() / "config").c_str(), 1);
}

double resident_mb() {
    const long kib = bench::status_kib("VmRSS:");
    return kib < 0 ? 0.0 : static_cast<double>(kib) / 1024.0;
}

double median_of(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// `count` kanji from `first` on, skipping none (U+5000 and above are outside the start-up set).
std::string kanji_run(char32_t first, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) append_utf8(s, first + static_cast<char32_t>(i));
    return s;
}

// The editor on template 0 with the wizard closed, in a harness driven as the runner drives it.
struct EditorBench {
    EditorApp app = (isolate_settings(), new_editor_state());
    Viewport viewport;
    ui::HeadlessHarness h{[this] {
        viewport.begin_frame(false);
        update_editor(app, viewport);
    }};
    EditorBench() {
        app.wizard_hidden = true;
        h.frames(3);
    }
    double timed_frame() {
        const auto t = Clock::now();
        h.frame();
        return ms_since(t);
    }
};

// The font texture's size after the benchmark (the atlas is shared by every harness of the run).
void texture_counters(benchmark::State& state, EditorBench& e) {
    if (const ImTextureData* tex = e.h.io().Fonts->TexData) {
        state.counters["tex_w"] = tex->Width;
        state.counters["tex_h"] = tex->Height;
    }
}

// Each step puts 100 characters never drawn before into a shape's text in view (as a paste into
// the inspector would) and runs the frame that first shows them and the next one; the time is the
// slower of the two (with an atlas rebuilt between frames, the second pays for the characters).
// 20 steps: 2,000 new characters in all.
void BM_FrameNewCharacters(benchmark::State& state) {
    EditorBench e;
    DiagramPage& page = current_page_mut(e.app.document);
    page.shapes.front().font_size = 14.0f;
    page.shapes.front().width = 900.0f;
    char32_t next = 0x5000;
    std::vector<double> times;
    for (auto _ : state) {
        current_page_mut(e.app.document).shapes.front().text = kanji_run(next, 100);
        next += 100;
        const double first = e.timed_frame();
        const double second = e.timed_frame();
        const double slower = std::max(first, second);
        times.push_back(slower);
        state.SetIterationTime(slower / 1000.0);
    }
    state.counters["median_ms"] = median_of(times);
    state.counters["worst_ms"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
    texture_counters(state, e);
}
BENCHMARK(BM_FrameNewCharacters)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A page of `count` shapes of the default size with their default texts, in a grid.
DiagramDocument grid_drawing(int count) {
    DiagramDocument doc = new_document();
    DiagramPage& page = current_page_mut(doc);
    page.page_size = PageSize::LargeArchitecture;
    const int columns = 50;
    for (int i = 0; i < count; ++i) {
        const auto kind = static_cast<ShapeKind>(i % kShapeKindCount);
        const float x = 20.0f + static_cast<float>(i % columns) * 43.0f;
        const float y = 20.0f + static_cast<float>(i / columns) * 34.0f;
        DiagramShape s = new_shape(doc.next_id++, kind, x, y, std::string(shape_default_text(kind)));
        s.width = 40.0f;
        s.height = 30.0f;
        page.shapes.push_back(std::move(s));
    }
    return doc;
}

// The wheel over the canvas, one notch a frame, from the smallest zoom to the largest and back
// (0.2 to 3.5, about 30 steps each way); each iteration is one frame.
void zoom_sweep(benchmark::State& state, DiagramDocument doc) {
    EditorBench e;
    e.app.document = std::move(doc);
    e.app.canvas.zoom = 0.2f;
    e.h.frame();
    const ImVec2 over_canvas(700.0f, 420.0f);
    e.h.move_pointer(over_canvas);
    e.h.frame();
    float direction = 1.0f;
    float highest = 0.0f;
    std::vector<double> times;
    for (auto _ : state) {
        if (e.app.canvas.zoom >= 3.5f) direction = -1.0f;
        if (e.app.canvas.zoom <= 0.2f) direction = 1.0f;
        e.h.scroll(direction);
        const double t = e.timed_frame();
        highest = std::max(highest, e.app.canvas.zoom);
        times.push_back(t);
        state.SetIterationTime(t / 1000.0);
    }
    state.counters["median_ms"] = median_of(times);
    state.counters["worst_ms"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
    state.counters["highest_zoom"] = highest;
    texture_counters(state, e);
}

void BM_FrameZoomSweep_Template0(benchmark::State& state) { zoom_sweep(state, build_template(0).value()); }
void BM_FrameZoomSweep_2000Shapes(benchmark::State& state) { zoom_sweep(state, grid_drawing(2000)); }
BENCHMARK(BM_FrameZoomSweep_Template0)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameZoomSweep_2000Shapes)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// --- Measurements in a process of their own -------------------------------------------------

constexpr const char* kChildFlag = "--tolvane-frame-bench-child=";

// The real program's start: the editor's own factory in the real runner; the probe reports when
// the first frame has been shown (at the start of the second) and closes the window.
long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstFrameProbe : public WindowApp {
public:
    explicit FirstFrameProbe(std::unique_ptr<WindowApp> inner) : inner_(std::move(inner)), created_(monotonic_ns()) {}
    void update(Viewport& viewport) override {
        if (++frames_ == 1) first_ = monotonic_ns();
        if (frames_ == 2) {
            // Shown; also when the application object was made and when the first frame began.
            std::printf("%lld %.1f %lld %lld\n", monotonic_ns(), resident_mb(), created_, first_);
            std::fflush(stdout);
            viewport.request_close();
        }
        inner_->update(viewport);
    }
    void between_frames() override { inner_->between_frames(); }

private:
    std::unique_ptr<WindowApp> inner_;
    int frames_ = 0;
    long long created_ = 0, first_ = 0;
};

int run_startup_child(const std::string& file) {
    std::vector<std::filesystem::path> args{"Tolvane"};
    if (!file.empty()) args.emplace_back(file);
    const Status s = run_window(editor_window_options(), [&](CreationContext& context) -> std::unique_ptr<WindowApp> {
        return std::make_unique<FirstFrameProbe>(create_app(context, args));
    });
    return s ? 0 : 1;
}

// Draws 20,000 distinct characters, 1,000 new ones a frame, and prints the resident memory
// before and after.
int run_characters_child() {
    EditorBench e;
    const double before = resident_mb();
    DiagramShape& s = current_page_mut(e.app.document).shapes.front();
    s.font_size = 14.0f;
    s.width = 900.0f;
    for (int i = 0; i < 20; ++i) {
        current_page_mut(e.app.document).shapes.front().text = kanji_run(0x4E00 + static_cast<char32_t>(i) * 1000, 1000);
        e.h.frames(2);
    }
    std::printf("0 %.1f %.1f\n", before, resident_mb());
    return 0;
}

// Runs this program again with the child flag; returns its output line.
std::string run_child(const std::string& what, const std::string& file, long long* started_ns) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::string flag = std::string(kChildFlag) + what;
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv{exe.data(), flag.data()};
    std::string file_arg = file;
    if (!file.empty()) argv.push_back(file_arg.data());
    argv.push_back(nullptr);
    *started_ns = monotonic_ns();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    std::string out;
    char buf[256];
    ssize_t n = 0;
    while (rc == 0 && (n = read(pipe_fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

std::filesystem::path drawing_file(const char* name, const DiagramDocument& doc) {
    const std::filesystem::path p = bench_home() / name;
    if (!std::filesystem::exists(p)) (void)save_document(doc, p);
    return p;
}

// Time from starting the program to its first frame shown, and the resident memory then.
void start_up(benchmark::State& state, const std::string& file) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display (xvfb-run)");
        return;
    }
    std::vector<double> times, rss, created_ms, first_frame_ms;
    for (auto _ : state) {
        long long started = 0;
        const std::string line = run_child("startup", file, &started);
        long long shown = 0, created = 0, first = 0;
        double mb = 0;
        if (std::sscanf(line.c_str(), "%lld %lf %lld %lld", &shown, &mb, &created, &first) != 4) {
            state.SkipWithError("the program did not show a frame");
            return;
        }
        const double ms = static_cast<double>(shown - started) / 1e6;
        times.push_back(ms);
        rss.push_back(mb);
        created_ms.push_back(static_cast<double>(created - started) / 1e6);
        first_frame_ms.push_back(static_cast<double>(shown - first) / 1e6);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["median_ms"] = median_of(times);
    state.counters["app_made_ms"] = median_of(created_ms);
    state.counters["first_frame_ms"] = median_of(first_frame_ms);
    state.counters["rss_mb"] = median_of(rss);
}

void BM_StartUp_NoFile(benchmark::State& state) { start_up(state, ""); }
void BM_StartUp_Template0(benchmark::State& state) {
    isolate_settings();
    start_up(state, drawing_file("template0.tolv", build_template(0).value()).string());
}
void BM_StartUp_10000Shapes(benchmark::State& state) {
    isolate_settings();
    start_up(state, drawing_file("shapes10000.tolv", grid_drawing(10000)).string());
}
BENCHMARK(BM_StartUp_NoFile)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_Template0)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_10000Shapes)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_MemoryAfter20000Characters(benchmark::State& state) {
    double before = 0, after = 0;
    for (auto _ : state) {
        long long started = 0;
        const std::string line = run_child("characters", "", &started);
        long long unused = 0;
        if (std::sscanf(line.c_str(), "%lld %lf %lf", &unused, &before, &after) != 3) {
            state.SkipWithError("the child failed");
            return;
        }
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = after;
}
BENCHMARK(BM_MemoryAfter20000Characters)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
    if (argc >= 2 && std::strncmp(argv[1], tolvane::kChildFlag, std::strlen(tolvane::kChildFlag)) == 0) {
        tolvane::isolate_settings();
        const std::string what = argv[1] + std::strlen(tolvane::kChildFlag);
        if (what == "startup") return tolvane::run_startup_child(argc >= 3 ? argv[2] : "");
        if (what == "characters") return tolvane::run_characters_child();
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
