// Headless canvas frames (NewFrame to Render, CPU side) of views the editor shows, each against a
// bare loop that emits the primitives of that frame straight into an ImDrawList.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

#include "app/gui/headless.h"
#include "canvas/gui/canvas_widget.h"
#include "canvas/recording_painter.h"
#include "wizard/templates.h"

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
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset | ImGuiBackendFlags_RendererHasTextures;
        io.AddMousePosEvent(800, 500);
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
        tolvane::ui::accept_texture_requests(ImGui::GetDrawData());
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

    // The grid of `shapes` (template 0 for 0) with every seventh shape selected, at `zoom`, centred
    // on the middle of the shapes: on the grid, a part as dense as any.
    Scene(int shapes, float zoom) : page(shapes > 0 ? make_page(shapes) : build_template(0)->pages.front()) {
        settings.palette = &palette;
        for (size_t i = 0; i < page.shapes.size(); i += 7) selection.push_back(page.shapes[i].id);
        Rect box{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
        for (const DiagramShape& s : page.shapes) {
            box.min = {std::min(box.min.x, s.x), std::min(box.min.y, s.y)};
            box.max = {std::max(box.max.x, s.x + s.width), std::max(box.max.y, s.y + s.height)};
        }
        const float ruler = 22;
        state.zoom = zoom;
        state.pan = {std::round((kDisplayW - ruler) / 2 - (box.min.x + box.max.x) / 2 * zoom),
                     std::round((kDisplayH - ruler) / 2 - (box.min.y + box.max.y) / 2 * zoom)};
    }
    CanvasScratch scratch;
    CanvasOutput show(const Rect& r) {
        return show_canvas(r, page, state, scratch, selection, selected_connector, settings);
    }
};

int vertex_count() {
    int n = 0;
    const ImDrawData* d = ImGui::GetDrawData();
    for (int i = 0; i < d->CmdListsCount; ++i) n += d->CmdLists[i]->VtxBuffer.Size;
    return n;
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
    // Corners rounded by less than 1.5 points are painted square, as the screen painter does.
    const auto rounding = [](float r) { return r < 1.5f ? 0.0f : r; };
    for (const PaintedPrimitive& p : prims) {
        switch (p.kind) {
        case PaintedPrimitive::FillRect:
            list->AddRectFilled(v(p.points[0]), v(p.points[1]), p.color, rounding(p.value));
            break;
        case PaintedPrimitive::StrokeRect:
            list->AddRect(v(p.points[0]), v(p.points[1]), p.color, rounding(p.value), 0, p.width);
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

// Records what one canvas frame of the scene paints (after a first frame).
void record(Headless& h, Scene& scene, MeasuringRecorder& recorder) {
    h.frame([&](const Rect& r) { scene.show(r); });
    h.frame([&](const Rect& r) {
        show_canvas_with_painter(recorder, r, scene.page, scene.state, scene.scratch, scene.selection,
                                 scene.selected_connector, scene.settings);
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

// How long `frame` takes, in milliseconds.
template <class Frame>
double timed(Frame&& frame) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A canvas frame of the view and a bare-loop frame of the primitives that canvas frame paints,
// in alternation and each timed on its own, so that the machine's drift from one moment to the
// next reaches both alike: the counters are the medians of each and their ratio. Arguments: the
// shapes of the grid (0: template 0) and the zoom in percent.
void BM_CanvasVsBare(benchmark::State& st) {
    Headless h;
    Scene scene(static_cast<int>(st.range(0)), static_cast<float>(st.range(1)) / 100.0f);
    MeasuringRecorder recorder;
    record(h, scene, recorder);
    for (int i = 0; i < 3; ++i) h.frame([&](const Rect& r) { scene.show(r); });
    const int canvas_vertices = vertex_count();
    std::vector<double> canvas, bare;
    for (auto _ : st) {
        canvas.push_back(timed([&] { h.frame([&](const Rect& r) { scene.show(r); }); }));
        bare.push_back(timed([&] { bare_frame(h, recorder); }));
    }
    st.counters["canvas_ms"] = median(canvas);
    st.counters["bare_ms"] = median(bare);
    st.counters["ratio"] = median(canvas) / median(bare);
    st.counters["primitives"] = static_cast<double>(recorder.prims.size());
    st.counters["canvas_vertices"] = canvas_vertices;
    st.counters["bare_vertices"] = vertex_count();
}

// The frames after an edit of the page (one marked change, as a command or a typed character
// makes): the first passes over every shape, the next builds the page's trees again. Counters:
// the medians of each; arguments as above.
void BM_CanvasFramesAfterAnEdit(benchmark::State& st) {
    Headless h;
    Scene scene(static_cast<int>(st.range(0)), static_cast<float>(st.range(1)) / 100.0f);
    for (int i = 0; i < 3; ++i) h.frame([&](const Rect& r) { scene.show(r); });
    std::vector<double> pass, build;
    const auto show = [&] { h.frame([&](const Rect& r) { scene.show(r); }); };
    for (auto _ : st) {
        scene.page.revision.mark_changed();
        pass.push_back(timed(show));
        build.push_back(timed(show));
    }
    st.counters["pass_ms"] = median(pass);
    st.counters["build_ms"] = median(build);
}

}  // namespace

// The densest part of a 10,000- and a 100,000-shape page at the wheel's least zoom and at 100 %,
// and the first drawing at 100 % and 350 %, the wheel's largest.
BENCHMARK(BM_CanvasVsBare)
    ->Args({10000, 20})
    ->Args({10000, 100})
    ->Args({100000, 20})
    ->Args({100000, 100})
    ->Args({0, 100})
    ->Args({0, 350})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFramesAfterAnEdit)->Args({10000, 100})->Args({100000, 100})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
