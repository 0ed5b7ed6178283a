#include "canvas/gui/canvas_widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include <imgui_internal.h>

#include "canvas/canvas_rules.h"
#include "geometry/shape_index.h"

namespace tolvane {

namespace {

constexpr uint32_t kWhite = IM_COL32(255, 255, 255, 255);
constexpr uint32_t kShapeShadow = IM_COL32(0, 0, 0, 34);

// Shape texts are painted at their font size times the zoom, kept within these sizes.
constexpr float kSmallestText = 8.0f, kLargestText = 48.0f;
// A shape whose rectangle grown by half its outline fits in a square this many points wide
// covers a pixel or two: of a kind painted within its rectangle, it looks the same painted as one
// rectangle over that square.
constexpr float kTinyShape = 2.0f;
// Curve samples closer than this to the previous one painted are dropped from solid curves:
// where a curve's samples are that dense it is too small on screen to show the difference.
constexpr float kRoutePointSpacing = 2.0f;

// A point for the rounding of screen positions, in the bounds of what may show.
constexpr float kRounding = 1.0f;
// Grid lines are a point wide; one that far off the view cannot show.
constexpr float kGridLine = 1.0f;
// Connector lines are at least this wide, the selected one wider by kSelectedWidening.
constexpr float kThinnestConnector = 1.5f, kSelectedWidening = 1.5f;
// How far an arrow head reaches beyond its route's bounds, besides the line's width: at most
// 1.6 × 18 points (a diamond head at its longest), with room for rounding.
constexpr float kArrowHeadOverhang = 30.0f;
// Labels: font size 12 × zoom within 9 to 22 points, on a background padded by 10 × zoom across
// and 4 × zoom down, with rounding 4, outlined a point wide.
constexpr float kLabelFontSize = 12.0f, kSmallestLabel = 9.0f, kLargestLabel = 22.0f;
constexpr Point kLabelPadding{10.0f, 4.0f};
constexpr float kLabelRounding = 4.0f, kLabelOutline = 1.0f;
// The selection outline lies this far outside a shape's rectangle, outlined 1.5 wide with
// rounding 3, with the handles (7-point squares) centred on it.
constexpr float kSelectionGap = 3.0f, kSelectionStroke = 1.5f, kSelectionRounding = 3.0f, kHandleHalf = 3.5f;
// A shadow lies 4 × zoom right of and below its shape, with rounding 5 × zoom.
constexpr float kShadowOffset = 4.0f, kShadowRounding = 5.0f;
// How far the selection reaches beyond the rectangle: the gap, half a handle and its stroke,
// with a point for rounding.
constexpr float kSelectionReach = kSelectionGap + kHandleHalf + kSelectionStroke + kRounding;
// Port markers are outlined this wide; a marker this far beyond its radius off the view cannot
// show.
constexpr float kMarkerOutline = 2.0f;

constexpr PortSide kMarkerSides[] = {PortSide::Top, PortSide::Right, PortSide::Bottom, PortSide::Left};
constexpr ResizeHandle kHandles[] = {ResizeHandle::TopLeft,    ResizeHandle::Top,    ResizeHandle::TopRight,
                                     ResizeHandle::Right,      ResizeHandle::BottomRight, ResizeHandle::Bottom,
                                     ResizeHandle::BottomLeft, ResizeHandle::Left};

float distance(Point a, Point b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }
Point pt(ImVec2 v) { return {v.x, v.y}; }
ImVec2 im(Point p) { return {p.x, p.y}; }

struct View {
    Point origin;
    Point pan;
    float zoom;

    Point to_screen(Point d) const { return {origin.x + pan.x + d.x * zoom, origin.y + pan.y + d.y * zoom}; }
    Point to_doc(Point s) const { return {(s.x - origin.x - pan.x) / zoom, (s.y - origin.y - pan.y) / zoom}; }
    Rect shape_rect(const DiagramShape& s) const {
        return {to_screen({s.x, s.y}), to_screen({s.x + s.width, s.y + s.height})};
    }
};

// More than half the height of a text laid out at `size`: a centre further than this from
// the view leaves the text outside it.
float text_reach(std::string_view text, float size) {
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return size * 2 * static_cast<float>(lines);
}

Point handle_center(Rect g, ResizeHandle h) {
    const auto [cx, cy] = g.center();
    switch (h) {
    case ResizeHandle::TopLeft: return g.min;
    case ResizeHandle::Top: return {cx, g.min.y};
    case ResizeHandle::TopRight: return {g.max.x, g.min.y};
    case ResizeHandle::Right: return {g.max.x, cy};
    case ResizeHandle::BottomRight: return g.max;
    case ResizeHandle::Bottom: return {cx, g.max.y};
    case ResizeHandle::BottomLeft: return {g.min.x, g.max.y};
    case ResizeHandle::Left: break;
    }
    return {g.min.x, cy};
}

// Scales the alpha of a straight-alpha colour: the same as scaling all four channels of its
// premultiplied form.
uint32_t with_alpha_scaled(uint32_t color, float k) {
    const auto a = static_cast<uint32_t>(std::lround(static_cast<float>(color >> IM_COL32_A_SHIFT) * k));
    return (color & ~IM_COL32_A_MASK) | (std::min(a, 255u) << IM_COL32_A_SHIFT);
}

// Membership in the selection for the frame: a flag per id of the index's dense range, else a
// sorted list. `kept`, when given, holds the flags instead of the set itself, and flags set for
// the same selection and range in an earlier frame are taken as they are.
class SelectionSet {
public:
    SelectionSet(const std::vector<uint64_t>& selection, const ShapeIndex& index, SelectionFlags* kept = nullptr)
        : kept_(kept ? *kept : own_) {
        std::vector<uint8_t>& flags = kept_.flags;
        const auto range = index.dense_range();
        if (selection.empty() || !range) {
            flags.clear();
            kept_.selection.clear();
            if (!selection.empty()) {
                ids_.assign(selection.begin(), selection.end());
                std::sort(ids_.begin(), ids_.end());
            }
            return;
        }
        const size_t size = static_cast<size_t>(range->second - range->first + 1);
        if (kept_.base == range->first && flags.size() == size && kept_.selection == selection) return;
        kept_.base = range->first;
        kept_.selection = selection;
        flags.assign(size, 0);
        for (uint64_t id : selection)
            if (id >= kept_.base && id - kept_.base < flags.size()) flags[static_cast<size_t>(id - kept_.base)] = 1;
    }
    SelectionSet(const SelectionSet&) = delete;
    SelectionSet& operator=(const SelectionSet&) = delete;
    // Only asked for ids of the page's shapes.
    bool contains(uint64_t id) const {
        const std::vector<uint8_t>& flags = kept_.flags;
        const uint64_t base = kept_.base;
        if (!flags.empty()) return id >= base && id - base < flags.size() && flags[static_cast<size_t>(id - base)];
        return std::binary_search(ids_.begin(), ids_.end(), id);
    }

private:
    SelectionFlags own_;
    SelectionFlags& kept_;
    std::vector<uint64_t> ids_;
};

// hit_test_connector at the view's tolerance, with the shapes found through the frame's index.
std::optional<uint64_t> connector_at(const DiagramPage& page, const ShapeIndex& index, float zoom, Point q) {
    return hit_test_connector(page, q, connector_hit_tolerance(zoom), [&index](uint64_t id) { return index.find(id); });
}

// Pick radii in screen points: a port within this of the pointer is hovered, 16 inside a
// shape's rectangle grown by 8 and 10 beyond; a handle within 9 of it is grabbed.
constexpr float kPortReach = 16.0f, kPortReachOutside = 10.0f, kPortBand = 8.0f, kHandleReach = 9.0f;

// Inside a shape's body the reach of ports and handles shrinks to a third of the body's smaller
// side on screen, so the middle of every shape is left for moving it at any zoom.
float body_reach(const View& view, const DiagramShape& body, float reach) {
    const Rect r = view.shape_rect(body);
    const float side = std::min(std::fabs(r.max.x - r.min.x), std::fabs(r.max.y - r.min.y));
    return std::min(reach, side / 3.0f);
}

// Half the side of a painted handle, with its outline: the square a press grabs it in.
constexpr float kHandleHalfSide = kHandleHalf + 1.0f;

// The corner handle painted under p when exactly one shape is selected. A press there resizes
// even where a port's reach covers the handle, as it does once a shape is small on screen; the
// edge-midpoint handles stay behind their ports.
std::optional<ResizeHandle> corner_handle_at(const std::vector<uint64_t>& selection, const ShapeIndex& index,
                                             const View& view, Point p) {
    if (selection.size() != 1) return std::nullopt;
    const DiagramShape* s = index.find(selection.front());
    if (!s) return std::nullopt;
    const Rect g = grown(view.shape_rect(*s), kSelectionGap);
    for (ResizeHandle h : {ResizeHandle::TopLeft, ResizeHandle::TopRight, ResizeHandle::BottomRight,
                           ResizeHandle::BottomLeft}) {
        const Point c = handle_center(g, h);
        if (std::fabs(p.x - c.x) <= kHandleHalfSide && std::fabs(p.y - c.y) <= kHandleHalfSide) return h;
    }
    return std::nullopt;
}

// What lies under screen point p: the topmost shape whose body holds it, if any, and the port
// within reach of it, topmost shape first.
struct PointerTarget {
    const DiagramShape* body = nullptr;
    std::optional<HoveredPort> port;
};

// The reach of PointerReach in document units, with a margin for rounding.
float pointer_doc_reach(const View& view) { return kPortReach / view.zoom + 1.0f; }

// Whether a shape (its box) can hold the pointer or have a port within reach of it: every port
// lies on the rectangle's outline, so none is within reach of a pointer outside the rectangle
// grown by the largest reach; neither is the body.
struct PointerReach {
    Point q;      // the pointer, in document units
    float reach;  // in document units
    PointerReach(const View& view, Point q) : q(q), reach(pointer_doc_reach(view)) {}
    // `box` normalized, in document units.
    bool holds(const Rect& box) const {
        return contains(grown(box, reach), q);
    }
};

// The target among `near`, the shapes within pointer reach of p, topmost first.
PointerTarget target_among(const std::vector<const DiagramShape*>& near, const View& view, Point p) {
    PointerTarget target;
    target.body = shape_at(near, view.to_doc(p));
    const float inside_reach = target.body ? body_reach(view, *target.body, kPortReach) : 0.0f;
    for (const DiagramShape* s : near) {
        float radius = inside_reach;
        if (!target.body) {
            radius = contains(grown(view.shape_rect(*s), kPortBand), p) ? kPortReach : kPortReachOutside;
        }
        for (PortSide side : kMarkerSides) {
            if (distance(view.to_screen(port_point(*s, side)), p) <= radius) {
                target.port = HoveredPort{s->id, side};
                return target;
            }
        }
    }
    return target;
}

// The target at p, with `near` to hold the shapes within reach.
PointerTarget target_at(const DiagramPage& page, const View& view, Point p, std::vector<const DiagramShape*>& near) {
    const PointerReach reach(view, view.to_doc(p));
    near.clear();
    for (auto it = page.shapes.rbegin(); it != page.shapes.rend(); ++it) {
        if (reach.holds(normalized(shape_rect(*it)))) near.push_back(&*it);
    }
    return target_among(near, view, p);
}

struct Frame {
    DiagramPage& page;
    CanvasState& state;
    std::vector<uint64_t>& selection;
    std::optional<uint64_t>& selected_connector;
    const CanvasSettings& settings;
    const ThemePalette& palette;
    Painter& painter;
    CanvasScratch& scratch;
    Rect r;
    Rect clip;
    View view;
    CanvasOutput out;
};

void paint_page(Frame& f) {
    const PageDimensions dim = page_dimensions(f.page.page_size);
    const Point p0 = f.view.to_screen({0, 0});
    const Point p1 = f.view.to_screen({dim.width, dim.height});
    const float z = f.view.zoom;
    f.painter.fill_rect({{p0.x + 6 * z, p0.y + 6 * z}, {p1.x + 6 * z, p1.y + 6 * z}}, f.palette.slot[7], 2);
    f.painter.fill_rect({p0, p1}, f.palette.slot[6], 1);

    if (f.settings.grid_visibility == Visibility::Visible) {
        const float step = std::max(z * f.settings.grid_size, 8.0f);
        // Lines outside the clip are counted (every fifth stays in place) but not painted. The
        // count is bounded by the lines that fit between the page's edges at the step, so the
        // loop ends even where adding the step no longer moves a far-off position.
        const auto lines = [&](float from, float to) {
            const double n = std::floor((double(to) - double(from)) / step);
            return n >= 0 && n < 1e6 ? static_cast<int>(n) + 1 : n >= 1e6 ? 1000000 : 0;
        };
        float x = p0.x;
        for (int i = 0, n = lines(p0.x, p1.x); i < n && x <= p1.x; x += step, ++i) {
            if (x < f.clip.min.x - kGridLine || x > f.clip.max.x + kGridLine) continue;
            f.painter.line({x, p0.y}, {x, p1.y}, f.palette.slot[i % 5 == 0 ? 9 : 8], kGridLine);
        }
        float y = p0.y;
        for (int i = 0, n = lines(p0.y, p1.y); i < n && y <= p1.y; y += step, ++i) {
            if (y < f.clip.min.y - kGridLine || y > f.clip.max.y + kGridLine) continue;
            f.painter.line({p0.x, y}, {p1.x, y}, f.palette.slot[i % 5 == 0 ? 9 : 8], kGridLine);
        }
    }
    f.painter.stroke_rect({p0, p1}, f.palette.slot[3], 1, 1.5f);
}

// A route's points without those closer than kRoutePointSpacing to the last one kept; the ends
// always stay.
std::span<const Point> thinned(const Route& route, Route& out) {
    out.count = 0;
    for (int i = 0; i < route.count; ++i) {
        const Point p = route.points[i];
        if (out.count > 0 && i + 1 < route.count) {
            const Point d = p - out.points[out.count - 1];
            if (d.x * d.x + d.y * d.y < kRoutePointSpacing * kRoutePointSpacing) continue;
        }
        out.points[out.count++] = p;
    }
    return out.span();
}

// The clip in document units, for first tests that need no screen positions.
struct DocView {
    Rect doc;
    float inv_zoom;
    explicit DocView(const Frame& f)
        : doc{f.view.to_doc(f.clip.min), f.view.to_doc(f.clip.max)}, inv_zoom(1.0f / f.view.zoom) {}
    // Whether `box` (normalized, document units) grown by margins in screen points, plus
    // kRounding, can reach the clip.
    bool near(const Rect& box, float mx, float my) const { return near(box, 0.0f, mx, my); }
    // The same for a box that reaches `doc_reach` further itself, in document units.
    bool near(const Rect& box, float doc_reach, float mx, float my) const {
        const Point by{doc_reach + (mx + kRounding) * inv_zoom, doc_reach + (my + kRounding) * inv_zoom};
        return overlaps(grown(box, by), doc);
    }
    bool inside(const Rect& box) const { return contains(doc, box); }
};

// What the connector pass works out once per frame.
struct ConnectorPass {
    float zoom;
    bool full;
    float label_size;  // clamp(12 zoom, 9, 22)
    DocView view;
    // The first test's bound of a label's half width and half height, in screen points: a few
    // points plus so much per byte.
    float label_x_per_byte, label_x;
    float label_y_per_byte, label_y;

    explicit ConnectorPass(const Frame& f)
        : zoom(f.view.zoom),
          full(f.settings.full_detail),
          label_size(std::clamp(kLabelFontSize * zoom, kSmallestLabel, kLargestLabel)),
          view(f),
          label_x_per_byte(f.painter.text_bound_em * label_size / 2),
          label_x(kLabelPadding.x / 2 * zoom + kLabelOutline + kRounding),
          label_y_per_byte(2 * label_size),
          label_y(2 * label_size + kLabelPadding.y / 2 * zoom + kLabelOutline + kRounding) {}
};

// The first test, in document units, for a connector between shapes whose boxes unite in `box`:
// whether anything of it can reach the view. It bounds all that the screen tests keep: both
// ports lie on the box, the route leaves it by the stub or the curve's reach (taken over the
// box's width and height, at least the ports' distance along each axis), the line is as wide as
// when selected and a label has a line per byte. `reach` is the route's, from route_reach. It only
// turns true as the box, the reach, the stroke width or the label's bytes grow, so the connector
// tree asks it of its nodes.
bool may_reach_view(const ConnectorPass& k, const Rect& box, float reach, float stroke_width, float bytes) {
    const float line = std::max(stroke_width * k.zoom, kThinnestConnector) + kSelectedWidening + kArrowHeadOverhang;
    const float has = bytes > 0 ? 1.0f : 0.0f;
    const float mx = std::max(line, bytes * k.label_x_per_byte + has * k.label_x);
    const float my = std::max(line, bytes * k.label_y_per_byte + has * k.label_y);
    return k.view.near(box, reach, mx, my);
}

// Which parts of a connector can show.
struct ConnectorShows {
    bool line = false;
    bool label = false;
};

// The test in screen points, from the route's ends s and e before it is routed: every route stays
// within the box of its ends and their stub or control points, and the label is centred on a
// point of the route.
ConnectorShows screen_visibility(const Frame& f, const ConnectorPass& k, const DiagramConnector& c, Point s, Point e,
                                 float width, bool has_label) {
    const Point df = side_direction(c.from_port), dt = side_direction(c.to_port);
    const float stub = kConnectorStub * k.zoom;
    const float reach = c.routing == ConnectorRouting::Curved ? curve_reach(distance(s, e), stub) : stub;
    const Point s1 = s + df * reach, e1 = e + dt * reach;
    const Rect box{{std::min(std::min(s.x, e.x), std::min(s1.x, e1.x)), std::min(std::min(s.y, e.y), std::min(s1.y, e1.y))},
                   {std::max(std::max(s.x, e.x), std::max(s1.x, e1.x)), std::max(std::max(s.y, e.y), std::max(s1.y, e1.y))}};
    ConnectorShows shows;
    shows.line = overlaps(grown(box, width + kArrowHeadOverhang), f.clip);
    if (has_label) {
        const float half_width =
            (f.painter.text_width_bound(k.label_size, c.label) + kLabelPadding.x * k.zoom) / 2 + kLabelOutline;
        if (box.max.x + half_width >= f.clip.min.x && box.min.x - half_width <= f.clip.max.x) {
            const float half_height = text_reach(c.label, k.label_size) + kLabelPadding.y / 2 * k.zoom + kLabelOutline;
            shows.label = box.max.y + half_height >= f.clip.min.y && box.min.y - half_height <= f.clip.max.y;
        }
    }
    return shows;
}

// The segments of a solid curve from s to e: about one sample per kRoutePointSpacing along its
// control polygon, which is at most 4 m + |e - s| long, so a small one takes a few points instead
// of 21. Dashes restart at every sample, so dashed curves keep all of them.
int curve_segments(const ConnectorPass& k, const DiagramConnector& c, Point s, Point e) {
    if (c.routing != ConnectorRouting::Curved || k.full || c.dash == DashStyle::Dashed) return 20;
    const float d = distance(s, e);
    const float m = curve_reach(d, kConnectorStub * k.zoom);
    const float samples = std::ceil((4 * m + d) / kRoutePointSpacing);
    return samples < 20.0f ? static_cast<int>(samples) : 20;  // not a number: 20 too
}

// The line along the route and its arrow heads; `inside`: the route is known to lie in the view.
void paint_connector_line(Frame& f, const ConnectorPass& k, const DiagramConnector& c, const Route& route, bool inside,
                          uint32_t color, float width, Route& thin) {
    if (!inside) {
        Rect bounds{route.points[0], route.points[0]};
        for (int i = 1; i < route.count; ++i) {
            bounds.min = {std::min(bounds.min.x, route.points[i].x), std::min(bounds.min.y, route.points[i].y)};
            bounds.max = {std::max(bounds.max.x, route.points[i].x), std::max(bounds.max.y, route.points[i].y)};
        }
        if (!overlaps(grown(bounds, width + kArrowHeadOverhang), f.clip)) return;
    }
    if (c.dash == DashStyle::Dashed)
        paint_dashed_polyline(f.painter, route.span(), color, width, f.clip);
    else
        f.painter.polyline(k.full || c.routing != ConnectorRouting::Curved ? route.span() : thinned(route, thin),
                           color, width);
    if (c.arrow != ArrowStyle::NoArrow) {
        const int n = route.count;
        paint_arrow_head(f.painter, route.points[n - 2], route.points[n - 1], c.arrow, color, k.zoom);
        if (c.arrow == ArrowStyle::BothEnds)
            paint_arrow_head(f.painter, route.points[1], route.points[0], ArrowStyle::StandardEnd, color, k.zoom);
    }
}

// The label on its background, centred on the middle of the route.
void paint_connector_label(Frame& f, const ConnectorPass& k, const DiagramConnector& c, const Route& route,
                           uint32_t color) {
    const int n = route.count;
    const Point a = n == 2 ? route.points[0] : route.points[n / 2 - 1];
    const Point b = n == 2 ? route.points[1] : route.points[n / 2];
    const Point m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // Labels far above or below the view cannot show; skip measuring them.
    const float reach = text_reach(c.label, k.label_size) + kLabelPadding.y * k.zoom;
    if (m.y + reach < f.clip.min.y || m.y - reach > f.clip.max.y) return;
    const Point ts = f.painter.text_size(k.label_size, c.label);
    const Point half{(ts.x + kLabelPadding.x * k.zoom) / 2, (ts.y + kLabelPadding.y * k.zoom) / 2};
    const Rect box{m - half, m + half};
    if (!overlaps(grown(box, kLabelOutline), f.clip)) return;
    f.painter.fill_rect(box, f.palette.slot[6], kLabelRounding);
    f.painter.stroke_rect(box, color, kLabelRounding, kLabelOutline);
    f.painter.text({m.x - ts.x / 2, m.y - ts.y / 2}, k.label_size, color, c.label);
}

// How far beyond the box of its shapes a connector's route can reach, in document units.
float route_reach(const DiagramConnector& c, const Rect& box) {
    const float extent = (box.max.x - box.min.x) + (box.max.y - box.min.y);
    return c.routing == ConnectorRouting::Curved ? curve_reach(extent, kConnectorStub) : kConnectorStub;
}

// Records fetched from memory this many steps ahead of their turn. Those the trees find are
// scattered over a large page's lists (and its shapes' boxes and records), so each turn would
// otherwise wait on them.
constexpr size_t kFetchAhead = 8;

template <class T>
void prefetch(const T& record) {
    static_assert(sizeof(T) <= 128);
    __builtin_prefetch(&record);
    __builtin_prefetch(reinterpret_cast<const char*>(&record) + sizeof(T) - 1);
}

// Fetches ahead for the connector at `n` of `found`: the connector kFetchAhead turns on, and the
// shapes of the one half as far on (its record fetched by then).
void prefetch_found(const DiagramPage& page, const ShapeIndex& index, const std::vector<uint32_t>& found, size_t n) {
    if (n + kFetchAhead < found.size()) prefetch(page.connectors[found[n + kFetchAhead]]);
    if (n + kFetchAhead / 2 < found.size()) {
        const DiagramConnector& c = page.connectors[found[n + kFetchAhead / 2]];
        const int32_t from_at = index.position(c.from_shape_id), to_at = index.position(c.to_shape_id);
        if (from_at >= 0) prefetch(page.shapes[static_cast<size_t>(from_at)]);
        if (to_at >= 0) prefetch(page.shapes[static_cast<size_t>(to_at)]);
    }
}

bool may_reach_view(const ConnectorPass& k, const DiagramConnector& c, const Rect& box) {
    return may_reach_view(k, box, route_reach(c, box), c.stroke_width, byte_count(c.label));
}

// The connectors in page order, all of them or those `found` lists: a first test in document
// units, then one in screen points from the route's ends, then the route with its line and its
// label.
[[gnu::noinline]] void paint_connectors(Frame& f, const ShapeIndex& index, const std::vector<Rect>& boxes,
                                        const std::vector<uint32_t>* found) {
    const ConnectorPass k(f);
    Route route, thin;
    const std::vector<DiagramShape>& shapes = f.page.shapes;
    const std::vector<DiagramConnector>& connectors = f.page.connectors;
    const size_t count = found ? found->size() : connectors.size();
    for (size_t n = 0; n < count; ++n) {
        if (found) prefetch_found(f.page, index, *found, n);
        const DiagramConnector& c = connectors[found ? (*found)[n] : n];
        const int32_t from_at = index.position(c.from_shape_id), to_at = index.position(c.to_shape_id);
        if ((from_at | to_at) < 0) continue;
        // A box wholly inside the view needs no test: both ends of the line show.
        const Rect box = united(boxes[static_cast<size_t>(from_at)], boxes[static_cast<size_t>(to_at)]);
        const bool inside = k.view.inside(box);
        // Those found through the tree passed this test already.
        if (!found && !inside && !may_reach_view(k, c, box)) continue;

        const DiagramShape& from = shapes[static_cast<size_t>(from_at)];
        const DiagramShape& to = shapes[static_cast<size_t>(to_at)];
        const Point s = f.view.to_screen(port_point(from, c.from_port));
        const Point e = f.view.to_screen(port_point(to, c.to_port));
        const bool selected = f.selected_connector && *f.selected_connector == c.id;
        const uint32_t color = selected ? f.palette.slot[12] : to_gui_color(c.stroke_color);
        const float width = std::max(c.stroke_width * k.zoom, kThinnestConnector) + (selected ? kSelectedWidening : 0.0f);
        const bool has_label = !c.label.empty();
        ConnectorShows shows{true, has_label};
        if (!inside) {
            shows = screen_visibility(f, k, c, s, e, width, has_label);
            if (!shows.line && !shows.label) continue;
        }

        route_connector(s, c.from_port, e, c.to_port, c.routing, kConnectorStub * k.zoom, route,
                        curve_segments(k, c, s, e));
        if (route.count < 2) continue;
        if (shows.line) paint_connector_line(f, k, c, route, inside, color, width, thin);
        if (shows.label) paint_connector_label(f, k, c, route, color);
    }
}

// Square-cornered rectangles collected and painted together through fill_rects, in order: to be
// flushed before anything else is painted over them.
class RectBatch {
public:
    explicit RectBatch(Painter& painter) : painter_(painter) {}
    ~RectBatch() { flush(); }
    RectBatch(const RectBatch&) = delete;
    RectBatch& operator=(const RectBatch&) = delete;

    void add(Rect r, uint32_t color) {
        rects_[count_] = r;
        colors_[count_] = color;
        if (++count_ == kSize) flush();
    }
    void flush() {
        if (count_ == 0) return;
        painter_.fill_rects({rects_, count_}, {colors_, count_});
        count_ = 0;
    }

private:
    static constexpr size_t kSize = 256;
    Painter& painter_;
    Rect rects_[kSize];
    uint32_t colors_[kSize];
    size_t count_ = 0;
};

// Decorations (tabs, cloud circles), stroke and shadow stay within this of a shape's rectangle.
float body_margin(float zoom) { return 16.0f * zoom + 8.0f; }

// Whether anything of a shape can show: nothing of it reaches further out than its body's
// margin, its selection (9 points) or its text: centred on the shape, at most half its width bound
// wide and, with at most one line per byte, its height reach high, both at most its size times (so
// much per byte plus two). The bound is loose (paint_shapes tests the text itself) and takes no
// branch. It only turns true as the box, the stroke width, the text's bytes or the font size
// grow, so the shape tree asks it of its nodes.
struct ShapeReach {
    float z;
    float margin;
    float text_reach_per_byte;
    DocView view;

    explicit ShapeReach(const Frame& f)
        : z(f.view.zoom),
          margin(body_margin(z)),
          text_reach_per_byte(std::max(f.painter.text_bound_em / 2, 2.0f)),
          view(f) {}
    bool may_show(const Rect& box, float stroke_width, float bytes, float font_size) const {
        const float size = std::min(std::max(font_size * z, kSmallestText), kLargestText);
        const float reach = std::max(std::max(margin + std::max(stroke_width * z, 1.0f), kSelectionReach),
                                     size * (bytes * text_reach_per_byte + (bytes > 0 ? 2.0f : 0.0f)));
        return view.near(box, reach, reach);
    }
};

// The passes over every shape and connector are kept out of line: inlined into the frame, they
// would share its registers.
[[gnu::noinline]] void pass_over_shapes(const Frame& f, std::optional<Point> pointer, ShapePass& out) {
    const auto& shapes = f.page.shapes;
    const size_t n = shapes.size();
    out.ids.resize(n);
    out.boxes.resize(n);
    if (out.showing_storage.size() < n) out.showing_storage.resize(n);
    out.near_pointer.clear();
    size_t showing = 0;
    const ShapeReach reach(f);
    const PointerReach pointer_reach(f.view, pointer ? f.view.to_doc(*pointer) : Point{});
    const bool has_pointer = pointer.has_value();
    // Plain pointers: stores through the vectors' own would make every iteration reload them.
    uint64_t* const ids = out.ids.data();
    Rect* const boxes = out.boxes.data();
    uint32_t* const shown = out.showing_storage.data();
    for (size_t i = 0; i < n; ++i) {
        const DiagramShape& s = shapes[i];
        const Rect box = normalized(shape_rect(s));
        ids[i] = s.id;
        boxes[i] = box;
        if (has_pointer && pointer_reach.holds(box)) out.near_pointer.push_back(&s);
        shown[showing] = static_cast<uint32_t>(i);
        showing += reach.may_show(box, s.stroke_width, byte_count(s.text), s.font_size);
    }
    out.showing_count = showing;
    std::reverse(out.near_pointer.begin(), out.near_pointer.end());
}

PageKey key_of(const DiagramPage& page) {
    return {page.revision.value(), page.shapes.data(), page.shapes.size(), page.connectors.data(),
            page.connectors.size()};
}

// The page's trees, from the ids, boxes and index that the last frame's pass over every shape
// left for this same page.
void build_trees(const Frame& f, CanvasScratch& scratch) {
    const auto& shapes = f.page.shapes;
    const ShapePass& pass = scratch.pass;
    scratch.index.rebind(shapes);
    std::vector<BoxTree::Item> items(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        const DiagramShape& s = shapes[i];
        items[i] = {pass.boxes[i], {s.stroke_width, byte_count(s.text), s.font_size}, static_cast<uint32_t>(i)};
    }
    scratch.shape_tree.build(std::move(items), static_cast<uint32_t>(shapes.size()));

    const auto& connectors = f.page.connectors;
    items.clear();
    for (size_t j = 0; j < connectors.size(); ++j) {
        const DiagramConnector& c = connectors[j];
        const int32_t from_at = scratch.index.position(c.from_shape_id), to_at = scratch.index.position(c.to_shape_id);
        if ((from_at | to_at) < 0) continue;
        const Rect box = united(pass.boxes[static_cast<size_t>(from_at)], pass.boxes[static_cast<size_t>(to_at)]);
        items.push_back({box, {c.stroke_width, byte_count(c.label), route_reach(c, box)}, static_cast<uint32_t>(j)});
    }
    scratch.connector_tree.build(std::move(items), static_cast<uint32_t>(connectors.size()));
    scratch.trees_built = true;
    ++scratch.tree_builds;
}

// What the shape pass finds, through the trees: the same shapes showing and near the pointer, and
// the connectors that pass the first test of paint_connectors.
void find_in_trees(const Frame& f, std::optional<Point> pointer, CanvasScratch& scratch) {
    ShapePass& pass = scratch.pass;
    const ShapeReach reach(f);
    scratch.shape_tree.find(
        [&reach](const Rect& box, const BoxTree::Measures& m) { return reach.may_show(box, m[0], m[1], m[2]); },
        pass.showing_storage);
    pass.showing_count = pass.showing_storage.size();
    pass.near_pointer.clear();
    if (pointer) {
        const PointerReach pointer_reach(f.view, f.view.to_doc(*pointer));
        scratch.shape_tree.find(
            [&pointer_reach](const Rect& box, const BoxTree::Measures&) { return pointer_reach.holds(box); },
            scratch.near_pointer_places);
        for (auto it = scratch.near_pointer_places.rbegin(); it != scratch.near_pointer_places.rend(); ++it)
            pass.near_pointer.push_back(&f.page.shapes[*it]);
    }
    const ConnectorPass k(f);
    scratch.connector_tree.find(
        [&k](const Rect& box, const BoxTree::Measures& m) { return may_reach_view(k, box, m[2], m[0], m[1]); },
        scratch.connectors_found);
}

// The frame's shape pass and index, through the trees when the page is as the last frame found
// it (building them on the first such frame): returns whether it went through them.
bool pass_over_page(const Frame& f, std::optional<Point> pointer, CanvasScratch& scratch) {
    const PageKey key = key_of(f.page);
    const float z = f.view.zoom;
    const bool numbered = f.page.shapes.size() < INT32_MAX && f.page.connectors.size() < INT32_MAX;
    // The page as the last frame found it: that frame built the trees or passed over every shape.
    if (key == scratch.seen && numbered && std::isfinite(z) && z > 0) {
        if (scratch.trees_built)
            scratch.index.rebind(f.page.shapes);
        else
            build_trees(f, scratch);
        find_in_trees(f, pointer, scratch);
        return true;
    }
    scratch.seen = key;
    scratch.trees_built = false;
    pass_over_shapes(f, pointer, scratch.pass);
    scratch.index.rebuild(f.page.shapes, scratch.pass.ids);
    return false;
}

// Whether every part of a shape of `kind` lies within its rectangle (with its outline): the
// others have decorations of a fixed least size (a head, a tab, a tail, LEDs) that show beside a
// body of any size.
bool painted_within_rect(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::Rectangle: case ShapeKind::RoundedRect: case ShapeKind::Ellipse: case ShapeKind::Diamond:
    case ShapeKind::Triangle: case ShapeKind::Parallelogram: case ShapeKind::Hexagon: case ShapeKind::StarBadge:
    case ShapeKind::TextOnly: case ShapeKind::Process: case ShapeKind::Decision: case ShapeKind::Terminator:
    case ShapeKind::DataIo: case ShapeKind::Cloud: return true;
    default: return false;
    }
}

// A shape's shadow and body; one of a pixel or two as plain rectangles, into the batch.
void paint_body(Painter& painter, RectBatch& rects, const DiagramShape& s, Rect sr, float z, bool full) {
    const float stroke_width = std::max(s.stroke_width * z, 1.0f);
    const Rect nr = normalized(sr);
    const bool shadow = s.shadow == ShadowStyle::Dropped && s.kind != ShapeKind::TextOnly;
    const Rect shadow_rect{sr.min + Point{kShadowOffset, kShadowOffset} * z, sr.max + Point{kShadowOffset, kShadowOffset} * z};
    const bool tiny = std::max(nr.max.x - nr.min.x, nr.max.y - nr.min.y) + stroke_width <= kTinyShape;
    if (!full && tiny && painted_within_rect(s.kind)) {
        if (shadow) rects.add(normalized(shadow_rect), kShapeShadow);
        if (s.kind == ShapeKind::TextOnly)
            rects.add(nr, to_gui_color(s.fill_color));
        else if (s.stroke_color.a != 0)
            rects.add(grown(nr, stroke_width / 2), to_gui_color(s.stroke_color));
        else
            rects.add(nr, to_gui_color(s.fill_color));
        return;
    }
    rects.flush();
    if (shadow) painter.fill_rect(shadow_rect, kShapeShadow, kShadowRounding * z);
    paint_shape(painter, sr, s.kind, to_gui_color(s.fill_color), {stroke_width, to_gui_color(s.stroke_color)}, z);
}

// A shape's text, centred on its rectangle, when it can reach the clip.
void paint_shape_text(Painter& painter, RectBatch& rects, const DiagramShape& s, Rect sr, Rect clip, float z) {
    const float size = std::clamp(s.font_size * z, kSmallestText, kLargestText);
    const Point c = sr.center();
    const float half_width = painter.text_width_bound(size, s.text) / 2;
    const float half_height = text_reach(s.text, size);
    if (c.x + half_width < clip.min.x || c.x - half_width > clip.max.x || c.y + half_height < clip.min.y ||
        c.y - half_height > clip.max.y)
        return;
    const Point ts = painter.text_size(size, s.text);
    const Rect tr{{c.x - ts.x / 2, c.y - ts.y / 2}, {c.x + ts.x / 2, c.y + ts.y / 2}};
    if (!overlaps(tr, clip)) return;
    rects.flush();
    painter.text(tr.min, size, to_gui_color(s.text_color), s.text);
}

// The selection outline around a shape's rectangle and its eight handles.
void paint_selection(Painter& painter, Rect sr, uint32_t accent) {
    const Rect g = grown(sr, kSelectionGap);
    painter.stroke_rect(g, accent, kSelectionRounding, kSelectionStroke);
    for (ResizeHandle h : kHandles) {
        const Point hc = handle_center(g, h);
        const Rect hr = grown({hc, hc}, kHandleHalf);
        painter.fill_rect(hr, kWhite, 1);
        painter.stroke_rect(hr, accent, 1, kSelectionStroke);
    }
}

// The shapes that may show, in page order: body, text, selection.
[[gnu::noinline]] void paint_shapes(Frame& f, const SelectionSet& selected, std::span<const uint32_t> showing) {
    const float z = f.view.zoom;
    const bool full = f.settings.full_detail;
    const float body_margin = tolvane::body_margin(z);
    // Copies, which the stores of the batch below cannot be taken to change.
    const View view = f.view;
    const Rect clip = f.clip;
    const uint32_t accent = f.palette.slot[12];
    // Shapes of a pixel or two are painted as plain rectangles, together.
    RectBatch rects(f.painter);
    for (size_t n = 0; n < showing.size(); ++n) {
        if (n + kFetchAhead < showing.size()) prefetch(f.page.shapes[showing[n + kFetchAhead]]);
        const DiagramShape& s = f.page.shapes[showing[n]];
        const Rect sr = view.shape_rect(s);
        const Rect nr = normalized(sr);
        if (overlaps(grown(nr, body_margin + std::max(s.stroke_width * z, 1.0f)), clip))
            paint_body(f.painter, rects, s, sr, z, full);
        if (!s.text.empty()) paint_shape_text(f.painter, rects, s, sr, clip, z);
        if (!overlaps(grown(nr, kSelectionReach), clip) || !selected.contains(s.id)) continue;
        rects.flush();
        paint_selection(f.painter, sr, accent);
    }
}

// Markers lie on the shapes' outlines, within the reach that counts a shape as showing.
void paint_port_markers(Frame& f, std::span<const uint32_t> showing) {
    const bool all = f.settings.tool == kToolConnect || std::holds_alternative<DragConnecting>(f.state.drag);
    if (!all && !f.state.hover_port) return;
    for (uint32_t i : showing) {
        const DiagramShape& s = f.page.shapes[i];
        for (PortSide side : kMarkerSides) {
            const bool hovered = f.state.hover_port && f.state.hover_port->shape_id == s.id &&
                                 f.state.hover_port->side == side;
            if (!all && !hovered) continue;
            const Point c = f.view.to_screen(port_point(s, side));
            const float radius = hovered ? 6.0f : 4.0f;
            if (!overlaps(grown({c, c}, radius + kMarkerOutline), f.clip)) continue;
            f.painter.fill_circle(c, radius, kWhite);
            f.painter.stroke_circle(c, radius, f.palette.slot[12], kMarkerOutline);
        }
    }
}

// What the toolkit reported for the canvas area in this frame.
struct PointerInput {
    std::optional<Point> p;           // pointer position (screen)
    std::optional<Point> press;       // where the primary button went down, in a drag-start frame
    bool click = false;
    bool double_click = false;
    bool drag_started = false;
    bool dragging = false;
    bool drag_stopped = false;
    bool shift = false;
    Point drag_delta;
};

// A click at q, where `under` is the topmost shape.
void select_click(Frame& f, const ShapeIndex& index, const DiagramShape* under, Point q, bool shift) {
    if (under) {
        const uint64_t id = under->id;
        f.selected_connector.reset();
        if (shift) {
            auto it = std::find(f.selection.begin(), f.selection.end(), id);
            if (it != f.selection.end())
                f.selection.erase(it);
            else
                f.selection.push_back(id);
        } else {
            f.selection.assign(1, id);
        }
    } else if (auto cid = connector_at(f.page, index, f.view.zoom, q)) {
        f.selection.clear();
        f.selected_connector = *cid;
    } else if (!shift) {
        f.selection.clear();
        f.selected_connector.reset();
    }
}

void start_resize(Frame& f, const DiagramShape& s, ResizeHandle h, Point q) {
    f.state.drag = DragResizing{h, s.id, shape_rect(s), q};
    f.out.no_snapshot = false;
}

// Returns false when a rule ends the frame's interaction.
bool start_gesture(Frame& f, const ShapeIndex& index, Point p) {
    const Point q = f.view.to_doc(p);
    if (f.settings.tool == kToolPan) {
        f.state.drag = DragPanning{};
        return false;
    }
    if (auto corner = corner_handle_at(f.selection, index, f.view, p)) {
        start_resize(f, *index.find(f.selection.front()), *corner, q);
        return false;
    }
    const PointerTarget target = target_at(f.page, f.view, p, f.scratch.near_press);
    const DiagramShape* body = target.body;
    if (const auto& port = target.port) {
        f.state.drag = DragConnecting{port->side, port->shape_id, q};
        return false;
    }
    if (f.selection.size() == 1) {
        if (const DiagramShape* s = index.find(f.selection.front())) {
            const Rect g = grown(f.view.shape_rect(*s), kSelectionGap);
            const float reach = body ? body_reach(f.view, *body, kHandleReach) : kHandleReach;
            for (ResizeHandle h : kHandles) {
                if (distance(handle_center(g, h), p) <= reach) {
                    start_resize(f, *s, h, q);
                    return false;
                }
            }
        }
    }
    if (body) {
        const uint64_t id = body->id;
        if (f.settings.tool == kToolConnect) {
            f.state.drag = DragConnecting{PortSide::Bottom, id, q};
            return false;
        }
        if (std::find(f.selection.begin(), f.selection.end(), id) == f.selection.end()) f.selection.assign(1, id);
        const SelectionSet selected(f.selection, index);
        DragMovingShapes move{q, {}};
        for (const DiagramShape& s : f.page.shapes)
            if (selected.contains(s.id)) move.start_positions.push_back({s.id, s.x, s.y});
        f.state.drag = std::move(move);
        f.out.no_snapshot = false;
        return true;
    }
    f.selection.clear();
    f.selected_connector.reset();
    f.state.drag = DragRubberBand{q, q};
    return true;
}

void update_gesture(Frame& f, const ShapeIndex& index, Point p, Point drag_delta) {
    const Point q = f.view.to_doc(p);
    if (std::holds_alternative<DragPanning>(f.state.drag)) {
        f.state.pan = f.state.pan + drag_delta;
    } else if (auto* move = std::get_if<DragMovingShapes>(&f.state.drag)) {
        const Point d = q - move->start;
        bool found = false;
        for (const ShapeStartPosition& start : move->start_positions) {
            DiagramShape* s = index.find_mut(f.page.shapes, start.id);
            if (!s) continue;
            const Point v = snap_point({start.x + d.x, start.y + d.y}, f.settings.grid_size, f.settings.snap_mode);
            s->x = std::max(v.x, 0.0f);
            s->y = std::max(v.y, 0.0f);
            found = true;
        }
        if (found) f.out.not_modified = false;
    } else if (auto* resize = std::get_if<DragResizing>(&f.state.drag)) {
        if (DiagramShape* s = index.find_mut(f.page.shapes, resize->shape_id)) {
            const Rect r = resized_rect(resize->start_rect, resize->handle, q - resize->start);
            s->x = r.min.x;
            s->y = r.min.y;
            s->width = r.width();
            s->height = r.height();
            f.out.not_modified = false;
        }
    } else if (auto* connect = std::get_if<DragConnecting>(&f.state.drag)) {
        connect->current = q;
        if (const DiagramShape* from = index.find(connect->from_shape))
            f.painter.line(f.view.to_screen(port_point(*from, connect->from_side)), p, f.palette.slot[12], 2.0f);
    } else if (auto* band = std::get_if<DragRubberBand>(&f.state.drag)) {
        band->current = q;
        const Point lo{std::min(band->start.x, q.x), std::min(band->start.y, q.y)};
        const Point hi{std::max(band->start.x, q.x), std::max(band->start.y, q.y)};
        const Rect br{f.view.to_screen(lo), f.view.to_screen(hi)};
        f.painter.fill_rect(br, with_alpha_scaled(f.palette.slot[12], 0.15f), 2);
        f.painter.stroke_rect(br, f.palette.slot[12], 2, 1.0f);
        f.selection = shapes_in_band(f.page.shapes, lo, hi);
    }
}

void end_gesture(Frame& f) {
    if (auto* connect = std::get_if<DragConnecting>(&f.state.drag)) {
        std::optional<HoveredPort> target;
        if (f.state.hover_port) {
            if (f.state.hover_port->shape_id != connect->from_shape) target = f.state.hover_port;
        } else if (const DiagramShape* s = shape_at(f.page.shapes, connect->current)) {
            if (s->id != connect->from_shape) target = HoveredPort{s->id, PortSide::Top};
        }
        if (target) {
            const uint64_t id = next_connector_id(f.page);
            f.page.connectors.push_back(
                new_canvas_connector(id, connect->from_shape, connect->from_side, target->shape_id, target->side));
            f.selected_connector = id;
            f.out.not_modified = false;
            f.out.no_snapshot = false;
        }
    }
    f.state.drag = DragIdle{};
}

void run_pointer_rules(Frame& f, const ShapeIndex& index, const PointerInput& in) {
    if (in.p) {
        const Point q = f.view.to_doc(*in.p);
        const DiagramShape* under = in.click || in.double_click ? shape_at(f.page.shapes, q) : nullptr;
        if (in.double_click) {
            if (under) {
                f.out.edit_shape_text = under->id;
                return;
            }
            if (auto id = connector_at(f.page, index, f.view.zoom, q)) {
                f.out.edit_connector_label = *id;
                return;
            }
        }
        if (in.click || in.double_click) {
            if (is_place_tool(f.settings.tool)) {
                f.out.place_kind = f.settings.tool;
                f.out.place_at = snap_point(q, f.settings.grid_size, f.settings.snap_mode);
                return;
            }
            select_click(f, index, under, q, in.shift);
        }
        if (in.drag_started) {
            // The gesture is judged where the button went down, not where the toolkit noticed
            // the drag, so a drag that starts on a shape's edge or a port keeps it.
            if (!start_gesture(f, index, in.press.value_or(*in.p))) return;
        }
        if (in.dragging) update_gesture(f, index, *in.p, in.drag_delta);
    }
    if (in.drag_stopped) end_gesture(f);
}

void paint_rulers(Frame& f) {
    const Rect& r = f.r;
    const Point o = f.view.origin;
    const ThemePalette& pal = f.palette;
    Painter& p = f.painter;
    p.fill_rect({{o.x, r.min.y}, {r.max.x, o.y}}, pal.slot[10], 0);
    p.fill_rect({{r.min.x, o.y}, {o.x, r.max.y}}, pal.slot[10], 0);
    p.fill_rect({r.min, o}, pal.slot[2], 0);
    // A tick every 100 units; its number where the numbers of 100, 200, 500 or 1000 units apart
    // fit between their ticks, so zoomed out they do not run into each other.
    const auto number_step = [&](float room_needed) {
        for (int step : {100, 200, 500})
            if (static_cast<float>(step) * f.view.zoom >= room_needed) return step;
        return 1000;
    };
    const int step_x = number_step(p.text_size(9.5f, "2400").x + 6);
    const int step_y = number_step(p.text_size(9.0f, "2000").y + 4);
    char number[16];
    for (int v = 0; v <= 2400; v += 100) {
        const float x = f.view.to_screen({static_cast<float>(v), 0}).x;
        if (x < o.x || x > r.max.x) continue;
        p.line({x, o.y - 7}, {x, o.y}, pal.slot[11], 1.0f);
        if (v % step_x != 0) continue;
        std::snprintf(number, sizeof number, "%d", v);
        p.text({x + 3, r.min.y + 3}, 9.5f, pal.slot[11], number);
    }
    for (int v = 0; v <= 2000; v += 100) {
        const float y = f.view.to_screen({0, static_cast<float>(v)}).y;
        if (y < o.y || y > r.max.y) continue;
        p.line({o.x - 7, y}, {o.x, y}, pal.slot[11], 1.0f);
        if (v % step_y != 0) continue;
        std::snprintf(number, sizeof number, "%d", v);
        p.text({r.min.x + 2, y + 2}, 9.0f, pal.slot[11], number);
    }
    const Point c = f.view.to_screen(f.state.cursor);
    if (o.x <= c.x && c.x <= r.max.x) p.line({c.x, r.min.y}, {c.x, o.y}, pal.slot[12], 1.5f);
    if (o.y <= c.y && c.y <= r.max.y) p.line({r.min.x, c.y}, {o.x, c.y}, pal.slot[12], 1.5f);
    p.line(o, {r.max.x, o.y}, pal.slot[3], 1.0f);
    p.line(o, {o.x, r.max.y}, pal.slot[3], 1.0f);
}

// Empties what the scratch holds of the page when the frame's call ends.
struct ReleasePage {
    CanvasScratch& scratch;
    ~ReleasePage() { scratch.release_page(); }
};

bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(key, false); }

bool key_down(ImGuiKey key) { return ImGui::IsKeyDown(key); }

// The toolkit's answers for the canvas's one interactive item.
struct CanvasItem {
    bool released_on = false;  // the item was clicked (the button released on it) in this frame
    bool hovered = false;
    bool active = false;
    bool focused = false;
};

// One interactive item over the whole region, sensing clicks, drags and keyboard focus.
CanvasItem place_item(const Rect& r) {
    ImGui::SetCursorScreenPos(im(r.min));
    const ImVec2 size{std::max(r.width(), 1.0f), std::max(r.height(), 1.0f)};
    CanvasItem item;
    item.released_on = ImGui::InvisibleButton(
        "##canvas", size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle);
    ImGui::SetItemKeyOwner(ImGuiKey_MouseWheelY);
    item.hovered = ImGui::IsItemHovered();
    item.active = ImGui::IsItemActive();
    item.focused = ImGui::IsItemFocused();
    return item;
}

// Wheel zoom, anchored at the pointer, or at the middle of the view without one. Ctrl with the
// wheel is the toolkit's zoom gesture.
void zoom_with_wheel(CanvasState& state, const Rect& r, Point origin, std::optional<Point> pointer) {
    const ImGuiIO& io = ImGui::GetIO();
    const float s = io.KeyCtrl ? 0.0f : io.MouseWheel;
    const float zf = io.KeyCtrl && io.MouseWheel != 0.0f ? std::pow(1.1f, io.MouseWheel) : 1.0f;
    if (std::fabs(s) <= 0.1f && std::fabs(zf - 1.0f) <= 0.001f) return;
    const float factor = std::fabs(zf - 1.0f) > 0.001f ? zf : (s > 0 ? 1.1f : 0.9f);
    const float z_old = state.zoom;
    state.zoom = std::min(3.5f, std::max(0.2f, z_old * factor));
    const Point a = pointer ? *pointer : Point{(origin.x + r.max.x) / 2, (origin.y + r.max.y) / 2};
    const Point doc{(a.x - origin.x - state.pan.x) / z_old, (a.y - origin.y - state.pan.y) / z_old};
    state.pan = {a.x - origin.x - state.zoom * doc.x, a.y - origin.y - state.zoom * doc.y};
}

// Pan with the middle button, or with Space held while dragging.
void pan_with_drag(CanvasState& state, const CanvasItem& item) {
    const ImGuiIO& io = ImGui::GetIO();
    if (item.hovered && item.active && (io.MouseDown[2] || (key_down(ImGuiKey_Space) && io.MouseDown[0])))
        state.pan = state.pan + pt(io.MouseDelta);
}

// The frame's pointer input for the pointer rules; notes in the state whether the primary button
// drags and is held, for the next frame.
PointerInput read_pointer_input(CanvasState& state, const CanvasItem& item, std::optional<Point> pointer) {
    const ImGuiIO& io = ImGui::GetIO();
    PointerInput in;
    in.p = pointer;
    const bool dragging_now = item.active && io.MouseDown[0] && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    in.drag_started = dragging_now && !state.primary_dragging;
    in.dragging = dragging_now;
    in.drag_stopped = state.primary_dragging && !dragging_now;
    state.primary_dragging = dragging_now;
    state.primary_held = item.active && io.MouseDown[0];
    if (in.drag_started) in.press = pt(io.MouseClickedPos[0]);
    in.drag_delta = pt(io.MouseDelta);
    in.shift = io.KeyShift;
    const bool mouse_click = item.released_on && io.MouseReleased[0] && !ImGui::IsMouseDragPastThreshold(0);
    in.double_click = mouse_click && io.MouseClickedLastCount[0] == 2;
    in.click = mouse_click && !in.double_click;
    // Space or Enter while the canvas has keyboard focus counts as a click at the pointer.
    if (item.focused && !io.WantTextInput &&
        (key_pressed(ImGuiKey_Space) || key_pressed(ImGuiKey_Enter) || key_pressed(ImGuiKey_KeypadEnter)))
        in.click = true;
    return in;
}

}  // namespace

CanvasOutput show_canvas(const Rect& region, DiagramPage& page, CanvasState& state, CanvasScratch& scratch,
                         std::vector<uint64_t>& selection, std::optional<uint64_t>& selected_connector,
                         const CanvasSettings& settings) {
    DrawListPainter painter(ImGui::GetWindowDrawList(), settings.line_height_per_em);
    return show_canvas_with_painter(painter, region, page, state, scratch, selection, selected_connector, settings);
}

CanvasOutput show_canvas(const Rect& region, DiagramPage& page, CanvasState& state, std::vector<uint64_t>& selection,
                         std::optional<uint64_t>& selected_connector, const CanvasSettings& settings) {
    CanvasScratch scratch;
    return show_canvas(region, page, state, scratch, selection, selected_connector, settings);
}

CanvasOutput show_canvas_with_painter(Painter& painter, const Rect& region, DiagramPage& page, CanvasState& state,
                                      std::vector<uint64_t>& selection, std::optional<uint64_t>& selected_connector,
                                      const CanvasSettings& settings) {
    CanvasScratch scratch;
    return show_canvas_with_painter(painter, region, page, state, scratch, selection, selected_connector, settings);
}

CanvasOutput show_canvas_with_painter(Painter& painter, const Rect& region, DiagramPage& page, CanvasState& state,
                                      CanvasScratch& scratch, std::vector<uint64_t>& selection,
                                      std::optional<uint64_t>& selected_connector, const CanvasSettings& settings) {
    static const ThemePalette kNoPalette{};
    const ThemePalette& palette = settings.palette ? *settings.palette : kNoPalette;

    const Rect r = region;
    const CanvasItem item = place_item(r);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(im(r.min), im(r.max), true);
    const Rect clip{pt(list->GetClipRectMin()), pt(list->GetClipRectMax())};
    painter.fill_rect(r, palette.slot[5], 0);

    const float ruler = settings.ruler_visibility == Visibility::Visible ? 22.0f : 0.0f;
    const Point origin{r.min.x + ruler, r.min.y + ruler};
    const bool have_pointer = ImGui::IsMousePosValid();
    const Point mouse = pt(ImGui::GetIO().MousePos);
    const std::optional<Point> pointer = have_pointer ? std::optional<Point>(mouse) : std::nullopt;
    if (item.hovered) zoom_with_wheel(state, r, origin, pointer);
    pan_with_drag(state, item);
    const View view{origin, state.pan, state.zoom};
    if (have_pointer) state.cursor = view.to_doc(mouse);

    Frame f{page, state, selection, selected_connector, settings, palette, painter, scratch, r, clip, view, {}};
    // Ports are hovered only where the toolkit sees the pointer over the canvas: not through a
    // window above it, nor while a modal window takes all input.
    const bool pointer_on_canvas = have_pointer && item.hovered;
    // Rebuilt on every frame, in the caller's storage, which refers to no page once the frame is
    // done.
    const ReleasePage release_page{scratch};
    ShapePass& pass = scratch.pass;
    const bool from_trees = pass_over_page(f, pointer_on_canvas ? pointer : std::nullopt, scratch);
    const ShapeIndex& index = scratch.index;

    // Painted bottom to top: page, grid and border, connectors, shapes, port markers.
    paint_page(f);
    paint_connectors(f, index, pass.boxes, from_trees ? &scratch.connectors_found : nullptr);
    paint_shapes(f, SelectionSet(selection, index, &scratch.selection_flags), pass.showing());

    // A corner handle takes the press from a port, not the drop of a connector.
    const bool on_corner_handle = !std::holds_alternative<DragConnecting>(state.drag) &&
                                  corner_handle_at(selection, index, view, mouse).has_value();
    state.hover_port = pointer_on_canvas && !on_corner_handle ? target_among(pass.near_pointer, view, mouse).port
                                                              : std::nullopt;
    paint_port_markers(f, pass.showing());

    run_pointer_rules(f, index, read_pointer_input(state, item, pointer));
    // What the frame's gestures changed is drawn from a new pass over the page.
    if (!f.out.not_modified) page.revision.mark_changed();

    // The rulers go over everything, the canvas content included.
    if (ruler > 0) paint_rulers(f);

    list->PopClipRect();
    return f.out;
}

}  // namespace tolvane
