/*
 * Plays a user's pointer, wheel and keys against the canvas and checks what it changes and what it
 * reports. A test fills the page, selection and settings, then calls gesture helpers that all end
 * in frame(), which feeds the input to ImGui, runs show_canvas once and records its output. The
 * canvas edits page, state and selection in place, while requests to its caller, such as undo
 * snapshots, placements and text editing, come back in the outputs. Helpers clear the outputs at
 * different moments, so a count covers just the part of the gesture each one leaves in.
 */
#include "canvas/gui/canvas_widget.h"
#include "canvas/canvas_rules.h"
#include "canvas_test_frame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace tolvane;

namespace {

constexpr EditorTool kSelect = kToolSelect;
constexpr EditorTool kPan = kToolPan;
constexpr EditorTool kConnect = kToolConnect;

// Ports sit at the middle of each side, which explains many coordinates below: at (100, 100) with
// the default size, Top is (160, 100), Right (220, 130), Bottom (160, 160) and Left (100, 130).
DiagramShape make_shape(uint64_t id, float x, float y, float w = 120, float h = 60) {
    DiagramShape s = new_shape(id, ShapeKind::Rectangle, x, y, "");
    s.width = w;
    s.height = h;
    return s;
}

// Drives show_canvas headless: one full-display window whose content region is the canvas,
// with the pointer, buttons, wheel and keys simulated through ImGuiIO.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t& c : palette.slot) c = IM_COL32(200, 200, 200, 255);
        palette.slot[12] = IM_COL32(43, 87, 154, 255);
        // The settings keep only a pointer, so the palette has to live as long as they do; both
        // are members of the fixture.
        settings.palette = &palette;
        // Frames with the pointer outside the window, so that a test's first gesture meets a
        // canvas that has already been shown.
        idle(3);
    }

    // Sends the complete input state on every frame. Buttons and keys hold their value until a
    // helper changes it; the wheel is a single impulse, reset at the end, or the zoom would go on
    // in later frames.
    void frame() {
        ImGuiIO& io = ImGui::GetIO();
        // Through the toolkit's input queue, as the window's backend feeds it.
        io.AddMousePosEvent(mouse_.x, mouse_.y);
        io.AddMouseButtonEvent(0, left_);
        io.AddMouseButtonEvent(2, middle_);
        if (wheel_ != 0.0f) io.AddMouseWheelEvent(0.0f, wheel_);
        io.AddKeyEvent(ImGuiMod_Shift, shift);
        io.AddKeyEvent(ImGuiMod_Ctrl, ctrl);
        io.AddKeyEvent(ImGuiKey_Space, space_);
        io.AddKeyEvent(ImGuiKey_Enter, enter_);
        tolvane::testing::canvas_frame([&](const Rect& region) {
            out = show_canvas(region, page, state, selection, selected_connector, settings);
        });
        // Grows with every frame until a helper clears it.
        outputs.push_back(out);
        wheel_ = 0;
    }
    void idle(int n = 1) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Screen position of a document point under the current view.
    ImVec2 screen(Point d) const {
        const float ruler = settings.ruler_visibility == Visibility::Visible ? 22.0f : 0.0f;
        return {ruler + state.pan.x + d.x * state.zoom, ruler + state.pan.y + d.y * state.zoom};
    }
    // Runs a frame of its own, so hover state is up to date before a press that follows.
    void move_screen(ImVec2 s) {
        mouse_ = s;
        frame();
    }
    void move(Point d) { move_screen(screen(d)); }
    void press() {
        left_ = true;
        frame();
    }
    void release() {
        left_ = false;
        frame();
    }
    // A click, then enough simulated time that the next click is not a double click.
    void click(Point d) {
        // Cleared before the move, so the outputs cover the whole click, including the idle frames
        // after it.
        outputs.clear();
        move(d);
        press();
        release();
        idle(25);
    }
    void double_click(Point d) {
        move(d);
        press();
        release();
        // Drops the frames of the first click, so what is left belongs to the second. No idle
        // frames come between the two, or they would be too far apart for a double click.
        outputs.clear();
        press();
        release();
        idle(25);
    }
    // Press at a screen point, move in steps to another, release.
    void drag_screen(ImVec2 from, ImVec2 to, int steps = 5) {
        move_screen(from);
        press();
        // Cleared after the press, so counts cover the moves and the release but not the frame of
        // the press.
        outputs.clear();
        // Several small moves let the canvas see the drag start and then follow it. The last step
        // reaches the target with the button still down, so the release happens there.
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move_screen({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        release();
    }
    // Both ends are turned into screen points before anything moves, so a view that pans during
    // the drag does not bend the pointer's path.
    void drag(Point from, Point to, int steps = 5) { drag_screen(screen(from), screen(to), steps); }
    // Holds the key for one frame and lets go in the next. Any key other than Space is taken as
    // Enter.
    void tap_key(ImGuiKey key) {
        outputs.clear();
        (key == ImGuiKey_Space ? space_ : enter_) = true;
        frame();
        space_ = enter_ = false;
        frame();
    }
    void scroll(float amount) {
        wheel_ = amount;
        frame();
    }

    // Throws on an unknown id, which fails the test. The reference is good only until page.shapes
    // is assigned anew.
    const DiagramShape& shape(uint64_t id) const {
        for (const auto& s : page.shapes)
            if (s.id == id) return s;
        throw std::runtime_error("no such shape");
    }
    // The flags are negative, so passing false counts the frames that did ask for a snapshot or
    // did modify the page.
    int count_outputs(bool CanvasOutput::*flag, bool value) const {
        int n = 0;
        for (const auto& o : outputs) n += (o.*flag == value);
        return n;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    tolvane::testing::CanvasTestContext context_;
    ThemePalette palette;
    DiagramPage page;
    CanvasState state;
    std::vector<uint64_t> selection;
    std::optional<uint64_t> selected_connector;
    CanvasSettings settings;
    CanvasOutput out;
    std::vector<CanvasOutput> outputs;
    bool shift = false;
    bool ctrl = false;
    bool space_ = false;
    bool enter_ = false;

private:
    // ImGui's value for no pointer at all, so nothing is hovered until a test moves it.
    ImVec2 mouse_{-FLT_MAX, -FLT_MAX};
    bool left_ = false;
    bool middle_ = false;
    float wheel_ = 0;
};

}  // namespace

TEST_F(CanvasTest, WheelZoomStaysInLimitsAndKeepsThePointAnchored) {
    struct Case { float from, wheel, want; };
    // One step from 3.4 or 0.21 would reach or pass a limit, so the zoom stops at 3.5 and 0.2; the
    // two cases from 1.0 show the plain step each way.
    for (Case c : {Case{3.4f, 1, 3.5f}, Case{0.21f, -1, 0.2f}, Case{1.0f, 1, 1.1f}, Case{1.0f, -1, 0.9f}}) {
        state.zoom = c.from;
        state.pan = {60, 45};
        const ImVec2 pointer{300, 250};
        move_screen(pointer);
        // Read after move_screen(), since the frame it runs is what updates the cursor. After the
        // zoom this same document point must still map to the pointer.
        const Point anchor = state.cursor;  // the document point under the pointer
        scroll(c.wheel);
        EXPECT_FLOAT_EQ(state.zoom, c.want) << c.from;
        const ImVec2 after = screen(anchor);
        EXPECT_NEAR(after.x, pointer.x, 1e-3) << c.from;
        EXPECT_NEAR(after.y, pointer.y, 1e-3) << c.from;
    }
    // Ctrl with the wheel zooms by the toolkit's zoom factor, not by the 1.1 step.
    state.zoom = 1.0f;
    ctrl = true;
    // A wheel amount of 2 gives 1.1 × 1.1 = 1.21.
    scroll(2);
    ctrl = false;
    EXPECT_NEAR(state.zoom, 1.21f, 1e-4);
}

TEST_F(CanvasTest, MoveSnapsToTheGridAndTakesOneSnapshot) {
    page.shapes = {make_shape(1, 13, 27)};
    // The drag of (10, 4) takes the shape from (13, 27) to (23, 31), which the grid of 20 turns
    // into (20, 40). The position snaps, not the distance moved.
    drag({50, 50}, {60, 54}, 6);
    EXPECT_EQ(shape(1).x, 20);
    EXPECT_EQ(shape(1).y, 40);
    // The shape was not selected before; dragging it selects it.
    EXPECT_EQ(selection, std::vector<uint64_t>{1});
    EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 1);  // one undo snapshot per move
    EXPECT_GE(count_outputs(&CanvasOutput::not_modified, false), 2);  // every frame of the move
    EXPECT_TRUE(std::holds_alternative<DragIdle>(state.drag));

    // The clamp comes after the snap.
    drag({50, 60}, {-30, 20});
    // From (20, 40) the drag of (-80, -40) leads to (-60, 0), so only x needs the clamp.
    EXPECT_EQ(shape(1).x, 0);
    EXPECT_EQ(shape(1).y, 0);
}

TEST_F(CanvasTest, PlacementClickReportsTheSnappedPoint) {
    struct Case { float grid; SnapMode mode; Point want; };
    // On a grid of 20 the point (31, 49) rounds up in x and down in y, to (40, 40). A grid of 1
    // leaves it alone, as does snapping turned off.
    for (Case c : {Case{20, SnapMode::Enabled, {40, 40}}, Case{1, SnapMode::Enabled, {31, 49}},
                   Case{20, SnapMode::Disabled, {31, 49}}}) {
        // Shape kinds double as tool values: picking one makes a click place that shape.
        settings.tool = static_cast<EditorTool>(ShapeKind::Database);
        settings.grid_size = c.grid;
        settings.snap_mode = c.mode;
        click({31, 49});
        int placements = 0;
        for (const auto& o : outputs) {
            if (o.place_kind == kNoPlacement) continue;
            ++placements;
            EXPECT_EQ(o.place_kind, static_cast<uint8_t>(ShapeKind::Database));
            EXPECT_NEAR(o.place_at.x, c.want.x, 1e-3);
            EXPECT_NEAR(o.place_at.y, c.want.y, 1e-3);
        }
        // A click spans many frames, yet just one of them may report a placement, or the shape
        // would be added more than once.
        EXPECT_EQ(placements, 1);
        EXPECT_TRUE(page.shapes.empty());  // the shell adds the shape
    }
}

TEST_F(CanvasTest, ResizeHandlesKeepTheMinimumSize) {
    page.shapes = {make_shape(1, 100, 100, 120, 60)};
    selection = {1};
    // TopLeft handle sits 3 points outside the corner.
    const ImVec2 tl = screen({100, 100});
    drag_screen({tl.x - 3, tl.y - 3}, {tl.x - 3 + 200, tl.y - 3});
    // The left edge follows the pointer the full 200 to x = 300 while the width stops at 32, since
    // 120 - 200 is below it. The right edge therefore goes from 220 to 332 instead of staying put.
    EXPECT_FLOAT_EQ(shape(1).x, 300);
    EXPECT_FLOAT_EQ(shape(1).width, 32);
    EXPECT_FLOAT_EQ(shape(1).y, 100);
    EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 1);

    // A fresh shape with the same id, so the selection above still applies and its handles are
    // shown.
    page.shapes = {make_shape(1, 100, 100, 120, 60)};
    const ImVec2 br = screen({220, 160});
    drag_screen({br.x + 3, br.y + 3}, {br.x + 3, br.y + 3 - 100});
    // 60 - 100 is below the minimum, so the height stops at 24; the top edge, opposite the handle,
    // stays where it was.
    EXPECT_FLOAT_EQ(shape(1).height, 24);
    EXPECT_FLOAT_EQ(shape(1).y, 100);
    EXPECT_FLOAT_EQ(shape(1).width, 120);
    EXPECT_FLOAT_EQ(shape(1).x, 100);
}

TEST_F(CanvasTest, TwoSelectedShapesNeverResize) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100)};
    selection = {1, 2};
    const ImVec2 tl = screen({100, 100});
    // The press lies on what would be shape 1's corner handle, but with two shapes selected there
    // is none. The point is outside both shapes, so a rubber band starts and reaches only shape 1.
    drag_screen({tl.x - 3, tl.y - 3}, {tl.x + 60, tl.y + 20});
    EXPECT_EQ(shape(1), make_shape(1, 100, 100));
    EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 0);  // a rubber band takes no snapshot
    EXPECT_EQ(selection, std::vector<uint64_t>{1});

    // Starting inside a shape moves both.
    selection = {1, 2};
    // The point (110, 110) is over 22 units from the nearest port, so the press takes the body and
    // not a connector.
    drag({110, 110}, {130, 150});
    EXPECT_EQ(shape(1).x, 120);
    EXPECT_EQ(shape(2).x, 420);
    EXPECT_EQ(shape(2).y, 140);
    EXPECT_FLOAT_EQ(shape(1).width, 120);
}

TEST_F(CanvasTest, ConnectorDragCreatesAConnectorWithThePagesNextId) {
    settings.snap_mode = SnapMode::Disabled;
    page.shapes = {make_shape(3, 100, 100), make_shape(7, 400, 100)};
    // The new id must come out one above 12, the highest id on the page. The ids are neither
    // consecutive nor equal to the number of items, so a count would give a different result.
    DiagramConnector existing = new_canvas_connector(12, 3, PortSide::Bottom, 7, PortSide::Bottom);
    existing.routing = ConnectorRouting::Straight;
    page.connectors = {existing};

    // From shape 3's Right port onto shape 7's body, away from its ports: its Top port.
    drag({220, 130}, {460, 125});
    ASSERT_EQ(page.connectors.size(), 2u);
    const DiagramConnector& c = page.connectors.back();
    EXPECT_EQ(c.id, 13u);
    EXPECT_EQ(c.from_shape_id, 3u);
    EXPECT_EQ(c.from_port, PortSide::Right);
    EXPECT_EQ(c.to_shape_id, 7u);
    // The drop at (460, 125) is 25 units from the Top port and 35 from Bottom, beyond the 16-point
    // reach, so no port is hovered and the body decides.
    EXPECT_EQ(c.to_port, PortSide::Top);
    EXPECT_EQ(c.stroke_color, (ColorRgba{0x28, 0x5E, 0xA8, 255}));
    EXPECT_EQ(c.routing, ConnectorRouting::Orthogonal);
    EXPECT_EQ(selected_connector, 13u);
    // drag() ends with the release frame, so the last output is the one that made the connector.
    EXPECT_FALSE(outputs.back().no_snapshot);
    EXPECT_FALSE(outputs.back().not_modified);
    EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 1);  // starting the drag took none
    EXPECT_EQ(shape(3), make_shape(3, 100, 100));                    // not a move

    // Dropped on a hovered port: that side.
    drag({220, 130}, {402, 130});
    // The drop at (402, 130) is 2 units inside the Left port of shape 7.
    ASSERT_EQ(page.connectors.size(), 3u);
    EXPECT_EQ(page.connectors.back().id, 14u);
    EXPECT_EQ(page.connectors.back().to_port, PortSide::Left);
}

// A failed drop must leave no trace: no connector, no undo snapshot and no drag left running.
// Shape 2 is there as a valid target that is never reached.
TEST_F(CanvasTest, ConnectorDropOnItsOwnShapeOrEmptyCanvasCreatesNothing) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100)};
    drag({220, 130}, {150, 140});  // own body
    drag({220, 130}, {160, 100});  // own Top port
    drag({220, 130}, {300, 400});  // nothing
    EXPECT_TRUE(page.connectors.empty());
    EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 0);
    EXPECT_TRUE(std::holds_alternative<DragIdle>(state.drag));
}

TEST_F(CanvasTest, DragWithinReachOfAPortStartsAConnectorEvenWithSelect) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100)};
    settings.tool = kSelect;
    // 14 points inside the shape below its Top port: within the 16-point radius.
    move({160, 114});
    press();
    // The first move gets the drag recognised and the second continues it; the button stays down
    // so the drag state can be examined.
    move({170, 200});
    move({180, 260});
    EXPECT_TRUE(std::holds_alternative<DragConnecting>(state.drag));
    EXPECT_EQ(std::get<DragConnecting>(state.drag).from_side, PortSide::Top);
    release();
    // Released over empty canvas the connector is dropped, and the shape has not moved although
    // the press was inside it.
    EXPECT_EQ(shape(1), make_shape(1, 100, 100));

    // Outside the shape the radius is 10: 14 points above the Top port is a rubber band.
    move({160, 86});
    press();
    move({170, 40});
    move({180, 20});
    EXPECT_TRUE(std::holds_alternative<DragRubberBand>(state.drag));
    release();
}

TEST_F(CanvasTest, ConnectToolDragsFromTheShapesBottom) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100)};
    settings.tool = kConnect;
    // The start (140, 125) is about 32 units from the nearest port, so the press picks no port and
    // the tool supplies Bottom itself.
    drag({140, 125}, {470, 140});
    ASSERT_EQ(page.connectors.size(), 1u);
    EXPECT_EQ(page.connectors[0].from_port, PortSide::Bottom);
    EXPECT_EQ(page.connectors[0].to_shape_id, 2u);
}

TEST_F(CanvasTest, ClicksSelectAndShiftToggles) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100), make_shape(3, 100, 400)};
    DiagramConnector c = new_canvas_connector(9, 1, PortSide::Bottom, 3, PortSide::Top);
    c.routing = ConnectorRouting::Straight;
    page.connectors = {c};

    click({140, 125});
    EXPECT_EQ(selection, std::vector<uint64_t>{1});
    shift = true;
    click({440, 125});
    EXPECT_EQ(selection, (std::vector<uint64_t>{1, 2}));
    click({140, 125});
    EXPECT_EQ(selection, std::vector<uint64_t>{2});
    click({700, 600});  // empty canvas with Shift keeps the selection
    EXPECT_EQ(selection, std::vector<uint64_t>{2});
    shift = false;

    // The connector runs straight down x = 160, from the Bottom port of shape 1 to the Top port of
    // shape 3.
    click({165, 300});  // 5 units beside the connector
    // Shapes and a connector are never selected together here: picking the connector empties the
    // shape selection, and picking a shape resets the connector.
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(selected_connector, 9u);
    click({440, 125});
    EXPECT_EQ(selection, std::vector<uint64_t>{2});
    EXPECT_EQ(selected_connector, std::nullopt);

    selected_connector = 9;
    click({700, 600});
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(selected_connector, std::nullopt);
}

TEST_F(CanvasTest, RubberBandSelectsTheSameShapesInBothDirections) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 300, 100), make_shape(3, 600, 100)};
    // The band ends exactly at x = 300, where shape 2 begins, so touching an edge is enough to
    // select.
    drag({90, 90}, {300, 300});  // touches shape 2's left edge
    EXPECT_EQ(selection, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 0);
    selection.clear();
    drag({300, 300}, {90, 90});
    EXPECT_EQ(selection, (std::vector<uint64_t>{1, 2}));
    // The drags started on empty canvas, so nothing may have moved.
    for (const auto& s : page.shapes) EXPECT_EQ(s, make_shape(s.id, s.x, s.y));
}

TEST_F(CanvasTest, DoubleClickAsksForTextEditing) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 100, 400)};
    DiagramConnector c = new_canvas_connector(5, 1, PortSide::Bottom, 2, PortSide::Top);
    c.routing = ConnectorRouting::Straight;
    page.connectors = {c};

    double_click({140, 125});
    ASSERT_FALSE(outputs.empty());
    int shape_edits = 0;
    // The sum counts frames: the request must come once, or the editor would be opened again. A
    // frame without a request holds no value and so never equals 1.
    for (const auto& o : outputs) shape_edits += o.edit_shape_text == 1u;
    EXPECT_EQ(shape_edits, 1);

    // A point on the connector's line, which runs down x = 160 from y = 160 to y = 400.
    double_click({160, 300});
    int label_edits = 0;
    for (const auto& o : outputs) label_edits += o.edit_connector_label == 5u;
    EXPECT_EQ(label_edits, 1);

    // On empty canvas it acts as a click.
    selection = {1};
    double_click({700, 700});
    EXPECT_TRUE(selection.empty());
    for (const auto& o : outputs) EXPECT_FALSE(o.edit_shape_text || o.edit_connector_label);
}

TEST_F(CanvasTest, SpaceOrEnterWithFocusCountsAsAClick) {
    page.shapes = {make_shape(1, 100, 100)};
    click({140, 125});  // gives the canvas keyboard focus
    ASSERT_EQ(selection, std::vector<uint64_t>{1});
    // A key press acts at the pointer, here over empty canvas, so it clears the selection as a
    // click there would.
    move({700, 600});
    tap_key(ImGuiKey_Space);
    EXPECT_TRUE(selection.empty());

    settings.tool = static_cast<EditorTool>(ShapeKind::Ellipse);
    move({31, 49});
    tap_key(ImGuiKey_Enter);
    int placements = 0;
    for (const auto& o : outputs) placements += o.place_kind == static_cast<uint8_t>(ShapeKind::Ellipse);
    EXPECT_EQ(placements, 1);
    // tap_key() clears the outputs and then runs the frame of the press, so the placement must be
    // reported on the press, not on the release. The point snaps just as a click's does.
    EXPECT_NEAR(outputs.front().place_at.x, 40, 1e-3);
}

TEST_F(CanvasTest, PanToolAndMiddleButtonPan) {
    settings.tool = kPan;
    const Point before = state.pan;
    // The pointer goes (30, -20) in all, but the limits below ask for less, since the stretch
    // before the drag is recognised may not count.
    drag_screen({500, 400}, {530, 380});
    // The pan follows the pointer once the drag is recognised.
    EXPECT_GT(state.pan.x, before.x + 15);
    EXPECT_LT(state.pan.y, before.y - 8);
    EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 0);
    EXPECT_TRUE(std::holds_alternative<DragIdle>(state.drag));
}

TEST_F(CanvasTest, CursorFollowsThePointerAndRulersShiftTheOrigin) {
    move({250, 120});
    EXPECT_NEAR(state.cursor.x, 250, 1e-3);
    EXPECT_NEAR(state.cursor.y, 120, 1e-3);
    settings.ruler_visibility = Visibility::Hidden;
    // Without rulers the 22-point shift is gone, so pan (60, 45) alone is the origin and the point
    // (70, 65) on screen is (10, 20) in the document.
    move_screen({60 + 10, 45 + 20});
    EXPECT_NEAR(state.cursor.x, 10, 1e-3);
    EXPECT_NEAR(state.cursor.y, 20, 1e-3);
}

TEST_F(CanvasTest, ShapesMoveByTheirBodyAtLowZoom) {
    // At these zooms the 16-point port reach once covered the whole of a 120 × 60 shape.
    for (float zoom : {0.2f, 0.31f, 0.5f}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << (selected ? ", selected" : ""));
            page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100)};
            page.connectors.clear();
            selection = selected ? std::vector<uint64_t>{1} : std::vector<uint64_t>{};
            state.zoom = zoom;
            // The view is set anew for each round, so that every case starts from the same place.
            state.pan = {60, 45};

            move({160, 130});
            // At zoom 0.2 the shape is just 24 × 12 points, so its middle is 6 points from the Top
            // port. A fixed reach of 16 points would claim it.
            EXPECT_EQ(state.hover_port, std::nullopt);  // no port marker over the body's middle
            drag({160, 130}, {260, 190});
            EXPECT_EQ(shape(1).x, 200);
            EXPECT_EQ(shape(1).y, 160);
            EXPECT_TRUE(page.connectors.empty());
            EXPECT_EQ(count_outputs(&CanvasOutput::no_snapshot, false), 1);

            // A port stays reachable from just outside the shape: 2 points above its Top port.
            const ImVec2 top = screen({260, 160});
            move_screen({top.x, top.y - 2});
            EXPECT_EQ(state.hover_port, (HoveredPort{1, PortSide::Top}));
            // The shape is now at (200, 160), so its Top port is at (260, 160); a press 2 points
            // above it starts a connector instead of a rubber band.
            drag_screen({top.x, top.y - 2}, screen({460, 130}));
            ASSERT_EQ(page.connectors.size(), 1u);
            EXPECT_EQ(page.connectors[0].from_port, PortSide::Top);
            EXPECT_EQ(page.connectors[0].to_shape_id, 2u);
            if (!selected) continue;

            // A selected shape's corner handle resizes it, though the Right port is within reach.
            const ImVec2 corner = screen({320, 220});
            // At zoom 0.2 the Right port is only 30 × 0.2 = 6 points above this corner, so without
            // precedence for the handle the drag would start a connector.
            const ImVec2 on_handle{corner.x + 3, corner.y + 3};
            move_screen(on_handle);
            EXPECT_EQ(state.hover_port, std::nullopt);
            drag_screen(on_handle, {on_handle.x + 10, on_handle.y + 10});
            EXPECT_EQ(page.connectors.size(), 1u);
            // Ten points on screen are 10 / zoom document units: 50 at zoom 0.2, giving a width of
            // 170, but only 20 at zoom 0.5.
            EXPECT_NEAR(shape(1).width, 120 + 10 / zoom, 1.0f);
            EXPECT_NEAR(shape(1).height, 60 + 10 / zoom, 1.0f);
            EXPECT_EQ(shape(1).x, 200);
        }
    }
}

TEST_F(CanvasTest, ConnectorDroppedOnACornerHandleTakesThePortInReach) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100)};
    selection = {1};
    state.zoom = 0.2f;
    const ImVec2 corner = screen({220, 160});
    // The drop is about 9.5 points from the Right port and 15.3 from Bottom. The handle has
    // precedence only when a drag starts; while connecting, the port wins.
    drag_screen(screen({400, 130}), {corner.x + 3, corner.y + 3});
    ASSERT_EQ(page.connectors.size(), 1u);
    EXPECT_EQ(page.connectors[0].to_shape_id, 1u);
    EXPECT_EQ(page.connectors[0].to_port, PortSide::Right);
}

TEST_F(CanvasTest, ConnectorsStayClickableWhenZoomedOut) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 600, 100)};
    DiagramConnector c = new_canvas_connector(9, 1, PortSide::Right, 2, PortSide::Left);
    c.routing = ConnectorRouting::Straight;
    page.connectors = {c};
    // The connector runs along y = 130; offsets below it in document units.
    struct Case { float zoom, offset; bool hit; };
    // At zoom 1 the reach is 8 units, but zoomed out the distance on screen counts: at 0.2, 20
    // units are 4 points and hit, while 30 are 6 points and miss. At 0.5, 9.5 units are 4.75
    // points and hit, although more than 8 units away.
    for (Case k : {Case{1.0f, 8, true}, Case{1.0f, 9, false}, Case{0.2f, 20, true}, Case{0.2f, 30, false},
                   Case{0.5f, 9.5f, true}}) {
        SCOPED_TRACE(::testing::Message() << "zoom " << k.zoom << ", offset " << k.offset);
        state.zoom = k.zoom;
        // Cleared so that a hit from the case before cannot pass for one here.
        selected_connector.reset();
        click({400, 130 + k.offset});
        EXPECT_EQ(selected_connector.has_value(), k.hit);
    }
}
