// One headless canvas frame (NewFrame to Render, CPU side) on large pages, against a bare loop
// that emits every primitive of the page at full detail straight into an ImDrawList.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

#include "canvas/gui/canvas_widget.h"
#include "canvas/recording_painter.h"

using namespace tolvane;

namespace {

constexpr float kDisplayW = 1600, kDisplayH = 1000;

DiagramPage make_page(int shapes) {
    DiagramPage page;
    page.page_size = PageSize::LargeArchitecture;
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shapes))));
    for (int i = 0; i < shapes; ++i) {
        const auto kind = static_cast<ShapeKind>(i % kShapeKindCount);
        DiagramShape s = new_shape(static_cast<uint64_t>(i + 1), kind, static_cast<float>(i % cols) * 160.0f,
                                   static_cast<float>(i / cols) * 100.0f, std::string(shape_default_text(kind)));
        s.width = 120;
        s.height = 60;
        s.dash = i % 3 == 0 ? DashStyle::Dashed : DashStyle::Solid;
        page.shapes.push_back(s);
    }
    for (int i = 0; i < shapes; ++i) {
        DiagramConnector c;
        c.id = static_cast<uint64_t>(shapes + i + 1);
        c.from_shape_id = static_cast<uint64_t>(i + 1);
        c.to_shape_id = static_cast<uint64_t>((i + 1) % shapes + 1);
        c.from_port = static_cast<PortSide>(i % 4);
        c.to_port = static_cast<PortSide>((i + 3) % 5);
        c.routing = static_cast<ConnectorRouting>(i % 3);
        c.arrow = static_cast<ArrowStyle>(i % 5);
        c.dash = i % 4 == 0 ? DashStyle::Dashed : DashStyle::Solid;
        c.stroke_color = {40, 94, 168, 255};
        c.stroke_width = 2;
        c.label = "接続 " + std::to_string(i);
        page.connectors.push_back(c);
    }
    return page;
}

struct Headless {
    ImGuiContext* ctx;
    Headless() {
        ctx = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {kDisplayW, kDisplayH};
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        io.MousePos = {800, 500};
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Headless() { ImGui::DestroyContext(ctx); }

    template <typename Body>
    void frame(Body&& body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
        ImGui::Begin("central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        body(Rect{{min.x, min.y}, {min.x + avail.x, min.y + avail.y}});
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::Render();
    }
};

ThemePalette bench_palette() {
    ThemePalette p;
    for (size_t i = 0; i < p.slot.size(); ++i) p.slot[i] = IM_COL32(20 * i, 200 - 10 * i, 120, 255);
    return p;
}

struct Scene {
    DiagramPage page;
    CanvasState state;
    std::vector<uint64_t> selection;
    std::optional<uint64_t> selected_connector;
    ThemePalette palette = bench_palette();
    CanvasSettings settings;

    // `fit`: the zoom at which the whole drawing is on screen, so every primitive is painted.
    Scene(int shapes, bool fit) : page(make_page(shapes)) {
        settings.palette = &palette;
        const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shapes))));
        if (fit) state.zoom = std::min((kDisplayW - 100) / (cols * 160.0f), (kDisplayH - 100) / (cols * 100.0f));
        for (int i = 0; i < shapes; i += 7) selection.push_back(static_cast<uint64_t>(i + 1));
    }
    CanvasOutput show(const Rect& r) { return show_canvas(r, page, state, selection, selected_connector, settings); }
};

int vertex_count() {
    int n = 0;
    const ImDrawData* d = ImGui::GetDrawData();
    for (int i = 0; i < d->CmdListsCount; ++i) n += d->CmdLists[i]->VtxBuffer.Size;
    return n;
}

void canvas_frame(benchmark::State& st, bool fit, bool full_detail = false, bool selected = true) {
    Headless h;
    Scene scene(static_cast<int>(st.range(0)), fit);
    scene.settings.full_detail = full_detail;
    if (!selected) scene.selection.clear();
    for (int i = 0; i < 3; ++i) h.frame([&](const Rect& r) { scene.show(r); });
    for (auto _ : st) h.frame([&](const Rect& r) { scene.show(r); });
    st.counters["vertices"] = vertex_count();
}

// Records with the real font's text layout, so the replay paints exactly the canvas's texts.
class MeasuringRecorder : public RecordingPainter {
public:
    MeasuringRecorder() { text_bound_em = 2.0f; }
    Point text_size(float size, std::string_view t) override {
        const ImVec2 s = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, t.data(), t.data() + t.size());
        return {s.x, s.y};
    }
};

// Replays, with direct draw-list calls, the primitives one canvas frame painted.
[[gnu::noinline]] void replay(ImDrawList* list, const std::vector<PaintedPrimitive>& prims) {
    ImFont* font = ImGui::GetFont();
    const auto v = [](Point p) { return ImVec2{p.x, p.y}; };
    for (const PaintedPrimitive& p : prims) {
        switch (p.kind) {
        case PaintedPrimitive::FillRect: list->AddRectFilled(v(p.points[0]), v(p.points[1]), p.color, p.value); break;
        case PaintedPrimitive::StrokeRect:
            list->AddRect(v(p.points[0]), v(p.points[1]), p.color, p.value, 0, p.width);
            break;
        case PaintedPrimitive::Line: list->AddLine(v(p.points[0]), v(p.points[1]), p.color, p.width); break;
        case PaintedPrimitive::Polyline:
        case PaintedPrimitive::StrokePolygon:
            list->AddPolyline(reinterpret_cast<const ImVec2*>(p.points.data()), static_cast<int>(p.points.size()),
                              p.color, p.kind == PaintedPrimitive::StrokePolygon ? ImDrawFlags_Closed : 0, p.width);
            break;
        case PaintedPrimitive::FillPolygon:
            list->AddConvexPolyFilled(reinterpret_cast<const ImVec2*>(p.points.data()),
                                      static_cast<int>(p.points.size()), p.color);
            break;
        case PaintedPrimitive::FillCircle: list->AddCircleFilled(v(p.points[0]), p.value, p.color); break;
        case PaintedPrimitive::StrokeCircle: list->AddCircle(v(p.points[0]), p.value, p.color, 0, p.width); break;
        case PaintedPrimitive::FillEllipse:
        case PaintedPrimitive::StrokeEllipse: {
            const Point c = p.points[0], radii = p.points[1];
            const float r = std::max(std::fabs(radii.x), std::fabs(radii.y));
            const int n = std::clamp(static_cast<int>(r * 0.6f) + 12, 12, 96);
            for (int i = 0; i < n; ++i) {
                const float a = 6.28318531f * static_cast<float>(i) / static_cast<float>(n);
                list->PathLineTo({c.x + radii.x * std::cos(a), c.y + radii.y * std::sin(a)});
            }
            if (p.kind == PaintedPrimitive::FillEllipse)
                list->PathFillConvex(p.color);
            else
                list->PathStroke(p.color, ImDrawFlags_Closed, p.width);
            break;
        }
        case PaintedPrimitive::Text:
            list->AddText(font, p.value, v(p.points[0]), p.color, p.text.data(), p.text.data() + p.text.size());
            break;
        }
    }
}

// Records what one full-detail canvas frame of the scene paints (after a first frame).
void record_full_detail(Headless& h, Scene& scene, MeasuringRecorder& recorder) {
    scene.settings.full_detail = true;
    h.frame([&](const Rect& r) { scene.show(r); });
    h.frame([&](const Rect& r) {
        show_canvas_with_painter(recorder, r, scene.page, scene.state, scene.selection, scene.selected_connector,
                                 scene.settings);
    });
}

// One frame of the bare loop: the recorded primitives straight into the draw list.
void bare_frame(Headless& h, const MeasuringRecorder& recorder) {
    h.frame([&](const Rect& r) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->PushClipRect({r.min.x, r.min.y}, {r.max.x, r.max.y}, true);
        replay(list, recorder.prims);
        list->PopClipRect();
    });
}

void baseline_frame(benchmark::State& st, bool fit) {
    Headless h;
    Scene scene(static_cast<int>(st.range(0)), fit);
    MeasuringRecorder recorder;
    record_full_detail(h, scene, recorder);
    for (auto _ : st) bare_frame(h, recorder);
    st.counters["vertices"] = vertex_count();
    st.counters["primitives"] = static_cast<double>(recorder.prims.size());
}

// Canvas frames and bare-loop frames of the same page in alternation, each timed on its own, so
// that the machine's drift from one moment to the next reaches both alike: the counters are the
// medians of each and their ratio.
void canvas_against_baseline(benchmark::State& st, bool fit) {
    Headless h;
    Scene scene(static_cast<int>(st.range(0)), fit);
    MeasuringRecorder recorder;
    record_full_detail(h, scene, recorder);
    scene.settings.full_detail = false;
    for (int i = 0; i < 3; ++i) h.frame([&](const Rect& r) { scene.show(r); });
    std::vector<double> canvas, bare;
    const auto timed = [](auto&& frame) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : st) {
        canvas.push_back(timed([&] { h.frame([&](const Rect& r) { scene.show(r); }); }));
        bare.push_back(timed([&] { bare_frame(h, recorder); }));
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    st.counters["canvas_ms"] = median(canvas);
    st.counters["bare_ms"] = median(bare);
    st.counters["ratio"] = median(canvas) / median(bare);
}

void BM_CanvasFrameFit(benchmark::State& st) { canvas_frame(st, true); }
void BM_CanvasFrameFitFullDetail(benchmark::State& st) { canvas_frame(st, true, true); }
// Without the selection of every seventh shape, whose handles keep their size at every zoom.
void BM_CanvasFrameFitNothingSelected(benchmark::State& st) { canvas_frame(st, true, false, false); }
void BM_BaselineFrameFit(benchmark::State& st) { baseline_frame(st, true); }
void BM_CanvasFrameZoom1(benchmark::State& st) { canvas_frame(st, false); }
void BM_BaselineFrameZoom1(benchmark::State& st) { baseline_frame(st, false); }
void BM_AlternatingFit(benchmark::State& st) { canvas_against_baseline(st, true); }
void BM_AlternatingZoom1(benchmark::State& st) { canvas_against_baseline(st, false); }

}  // namespace

BENCHMARK(BM_CanvasFrameFit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameFitFullDetail)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameFitNothingSelected)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFrameFit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameZoom1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFrameZoom1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlternatingFit)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlternatingZoom1)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
