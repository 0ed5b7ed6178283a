#pragma once
// The canvas's state, per-frame settings and per-frame report; window-free so the shell's
// core code can hold them.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "model/theme_palette.h"
#include "geometry/geometry.h"
#include "model/model.h"
#include "model/settings.h"

namespace tolvane {

// The current tool: 0-25 place a shape of that ShapeKind, then the three below.
using EditorTool = uint8_t;
inline constexpr EditorTool kToolSelect = 26;
inline constexpr EditorTool kToolPan = 27;
inline constexpr EditorTool kToolConnect = 28;

inline constexpr bool is_place_tool(EditorTool tool) { return tool < kShapeKindCount; }

struct CanvasSettings {
    const ThemePalette* palette = nullptr;  // borrowed for the frame; must not be null
    float grid_size = 20.0f;
    EditorTool tool = kToolSelect;
    Visibility grid_visibility = Visibility::Visible;
    SnapMode snap_mode = SnapMode::Enabled;
    Visibility ruler_visibility = Visibility::Visible;
    // The fonts' line height per em, for laying out the painter's texts (the font layer's).
    float line_height_per_em = 1.0f;
    // Paint every primitive as it is, without the simplifications that cannot be seen (a curve's
    // samples closer than a few pixels, shapes smaller than a pixel): the picture's reference.
    bool full_detail = false;
};

// The eight handles, in hit-test and painting order.
enum class ResizeHandle : uint8_t { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

struct ShapeStartPosition {
    uint64_t id = 0;
    float x = 0, y = 0;
    bool operator==(const ShapeStartPosition&) const = default;
};

struct DragIdle {
    bool operator==(const DragIdle&) const = default;
};
struct DragPanning {
    bool operator==(const DragPanning&) const = default;
};
struct DragMovingShapes {
    Point start;
    std::vector<ShapeStartPosition> start_positions;
    bool operator==(const DragMovingShapes&) const = default;
};
struct DragResizing {
    ResizeHandle handle = ResizeHandle::TopLeft;
    uint64_t shape_id = 0;
    Rect start_rect;  // the shape's rectangle when the resize began, document units
    Point start;
    bool operator==(const DragResizing&) const = default;
};
struct DragConnecting {
    PortSide from_side = PortSide::Top;
    uint64_t from_shape = 0;
    Point current;
    bool operator==(const DragConnecting&) const = default;
};
struct DragRubberBand {
    Point start, current;
    bool operator==(const DragRubberBand&) const = default;
};

// The gesture under way; the alternatives' order is the gesture's number (Idle 0 ... RubberBand 5).
using DragState =
    std::variant<DragIdle, DragPanning, DragMovingShapes, DragResizing, DragConnecting, DragRubberBand>;

struct HoveredPort {
    uint64_t shape_id = 0;
    PortSide side = PortSide::Top;
    bool operator==(const HoveredPort&) const = default;
};

struct CanvasState {
    DragState drag = DragIdle{};
    std::optional<HoveredPort> hover_port;
    Point pan{60.0f, 45.0f};  // screen points from the canvas origin to document (0, 0)
    Point cursor{0.0f, 0.0f}; // document units
    float zoom = 1.0f;        // screen points per document unit
    // Whether a primary-button drag on the canvas was under way in the previous frame, so the
    // frame where one starts or stops can be told apart.
    bool primary_dragging = false;
    // Whether the canvas held the primary button at the end of the previous frame: only then can
    // a move or a resize start in this one.
    bool primary_held = false;
};

inline constexpr uint8_t kNoPlacement = 255;

struct CanvasOutput {
    std::optional<uint64_t> edit_shape_text;
    std::optional<uint64_t> edit_connector_label;
    uint8_t place_kind = kNoPlacement;  // a ShapeKind 0-25, or kNoPlacement
    Point place_at;                     // document units, already snapped
    bool no_snapshot = true;            // false: keep the pre-frame copy as an undo snapshot
    bool not_modified = true;           // false: the page changed
};

}  // namespace tolvane
