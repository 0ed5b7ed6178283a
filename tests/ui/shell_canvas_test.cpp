// The central panel's hand-over between the canvas and the undo history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>

#include "../test_folders.h"
#include "app/gui/editor_frame.h"
#include "app/gui/headless.h"
#include "canvas/gui/canvas_widget.h"
#include "canvas/recording_painter.h"
#include "canvas_test_frame.h"

namespace tolvane {
namespace {
namespace fs = std::filesystem;

// Runs the whole editor frame headless on a drawing with two rectangles and checks how pointer
// input on the canvas turns into document edits and undo steps. A test names points in document
// coordinates, screen() converts them, and the harness feeds the pointer events to update_editor,
// which changes the app state that is then compared. The last test covers the search trees the
// canvas keeps between frames, by painting the page with the kept storage and with fresh storage.
class ShellCanvasTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<test::ScopedKnownFolders> folders;
    EditorApp app;
    Viewport viewport;
    std::unique_ptr<ui::HeadlessHarness> h;
    uint64_t a = 0, b = 0;

    void SetUp() override {
        dir = test::fresh_test_folder("tolvane_shell_canvas");
        // The known folders are redirected before the editor state is created, so that settings
        // looked up through them come from the test folder.
        folders = std::make_unique<test::ScopedKnownFolders>(dir / "config", dir / "local", dir / "desktop");
        app = new_editor_state();
        app.document = new_document();
        app.wizard_hidden = true;
        DiagramPage& page = current_page_mut(app.document);
        // Taking ids from the document's own counter keeps shapes added later from getting the
        // same ones.
        a = app.document.next_id++;
        page.shapes.push_back(new_shape(a, ShapeKind::Rectangle, 100, 100, "A"));
        b = app.document.next_id++;
        page.shapes.push_back(new_shape(b, ShapeKind::Rectangle, 400, 100, "B"));
        // With this size A covers x 100 to 220 and B covers x 400 to 520, both y 100 to 160. The
        // points used in the tests rely on it: (160, 130) and (460, 130) are the centres.
        for (auto& s : page.shapes) s.width = 120, s.height = 60;
        h = std::make_unique<ui::HeadlessHarness>([this] {
            viewport.begin_frame(false);
            update_editor(app, viewport);
        });
        // The canvas region must have been recorded before screen() can look it up.
        h->frames(3);
    }
    void TearDown() override {
        // The harness callback uses the app and the viewport, so it goes first; the folder is
        // deleted once no frame can run any more.
        h.reset();
        fs::remove_all(dir);
    }

    DiagramPage& page() { return current_page_mut(app.document); }
    // Screen point of a document point (rulers shown, zoom 1).
    ImVec2 screen(float x, float y) const {
        const ui::WidgetRecord* region = h->find("canvas_region");
        EXPECT_NE(region, nullptr);
        // The expectation above does not stop the test, so this return keeps the missing record
        // from being read.
        if (!region) return {};
        // Zoom scales the document coordinates only, while pan is added in screen pixels. At zoom
        // 1 and pan 0, document point (160, 130) lies 182 and 152 pixels from the region's corner.
        return ImVec2(region->rect.Min.x + 22.0f + app.canvas.pan.x + x * app.canvas.zoom,
                      region->rect.Min.y + 22.0f + app.canvas.pan.y + y * app.canvas.zoom);
    }
};

TEST_F(ShellCanvasTest, MoveIsOneUndoStepFromItsStart) {
    const DiagramDocument before = app.document;
    // The pointer travels 60 right and 40 down, which takes A from (100, 100) to (160, 140).
    h->drag(screen(160, 130), screen(220, 170), 5);
    h->frames(2);
    EXPECT_FLOAT_EQ(page().shapes[0].x, 160.0f);
    EXPECT_FLOAT_EQ(page().shapes[0].y, 140.0f);
    EXPECT_TRUE(app.dirty);
    ASSERT_EQ(app.undo_stack.size(), 1u) << "one snapshot for the whole move";
    app.undo();
    EXPECT_EQ(app.document, before);
}

TEST_F(ShellCanvasTest, NewConnectorIsOneUndoStep) {
    const DiagramDocument before = app.document;
    h->drag(screen(220, 130), screen(460, 140), 5);  // from A's right port onto B's body
    h->frames(2);
    ASSERT_EQ(page().connectors.size(), 1u);
    EXPECT_EQ(page().connectors[0].from_shape_id, a);
    EXPECT_EQ(page().connectors[0].to_shape_id, b);
    EXPECT_FLOAT_EQ(page().shapes[0].x, 100.0f) << "a connector drag moves nothing";
    ASSERT_EQ(app.undo_stack.size(), 1u);
    // The next shape must not take the id the drawn connector took.
    EXPECT_GT(app.document.next_id, page().connectors[0].id);
    app.undo();
    EXPECT_EQ(app.document, before);
}

TEST_F(ShellCanvasTest, IdleFramesAndRubberBandsRecordNothing) {
    h->move_pointer(screen(160, 130));
    h->frames(5);
    // Both ends are clear of the two rectangles, so the drag neither moves a shape nor starts a
    // connector.
    h->drag(screen(700, 400), screen(650, 350), 4);  // rubber band on empty paper
    h->frames(2);
    EXPECT_TRUE(app.undo_stack.empty());
    EXPECT_FALSE(app.dirty);
}

TEST_F(ShellCanvasTest, PlacementAddsTheShapeAndReturnsToSelect) {
    // A placement tool has the same number as the shape kind it places, hence the cast.
    app.tool = static_cast<EditorTool>(ShapeKind::Process);
    // The position goes to the nearest multiple of 20: 31 goes up to 40 and 49 goes down to 40.
    h->click_at(screen(31, 49));
    h->frame();
    ASSERT_EQ(page().shapes.size(), 3u);
    EXPECT_EQ(page().shapes[2].kind, ShapeKind::Process);
    EXPECT_FLOAT_EQ(page().shapes[2].x, 40.0f);
    EXPECT_FLOAT_EQ(page().shapes[2].y, 40.0f);
    // Back on the select tool, the next click on the canvas does not place another shape.
    EXPECT_EQ(app.tool, kToolSelect);
    EXPECT_EQ(app.selection, std::vector<uint64_t>{page().shapes[2].id});
    EXPECT_EQ(app.undo_stack.size(), 1u);
}

TEST_F(ShellCanvasTest, DoubleClickOpensTheTextEditor) {
    h->double_click_at(screen(460, 130));
    h->frames(3);
    EXPECT_EQ(app.text_edit_target, TextEditTarget::shape_text(b));
    EXPECT_EQ(app.edit_buffer, "B");
    EXPECT_NE(h->find("✏ テキストの編集"), nullptr);
}

// What the canvas paints of the active page in one frame, with the app's storage or with
// storage of its own (which passes over every shape).
std::vector<PaintedPrimitive> canvas_picture(ui::HeadlessHarness& h, EditorApp& app, CanvasScratch* scratch) {
    std::vector<PaintedPrimitive> prims;
    h.frame([&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // State, selection and connector are copied, so painting the probe cannot change the
        // editor.
        CanvasState state = app.canvas;
        std::vector<uint64_t> selection = app.selection;
        std::optional<uint64_t> connector = app.selected_connector;
        // Fresh on each call, so it holds no trees from an earlier frame.
        CanvasScratch own;
        RecordingPainter recorder;
        show_canvas_with_painter(recorder, {{0, 0}, {1000, 700}}, current_page_unmarked(app.document), state,
                                 scratch ? *scratch : own, selection, connector, CanvasSettings{});
        ImGui::End();
        prims = std::move(recorder.prims);
    });
    return prims;
}

bool same_pictures(const std::vector<PaintedPrimitive>& a, const std::vector<PaintedPrimitive>& b) {
    // Pictures of different length are unequal too, so a missing or extra primitive is noticed.
    return std::ranges::equal(a, b, tolvane::testing::same_primitive);
}

// The editor's frames keep the canvas's trees while the page stays as it is, and every way of
// changing the page is seen: the next frames build them again once and paint the change.
TEST_F(ShellCanvasTest, IdleFramesKeepTheTreesAndEveryEditIsDrawn) {
    h->move_pointer(screen(160, 130));
    h->frames(3);
    // The baseline is taken after the frames have settled; from here on only an edit may raise the
    // count.
    const size_t built = app.canvas_scratch.tree_builds;
    ASSERT_GE(built, 1u);
    h->move_pointer(screen(300, 300));
    h->frames(5);
    EXPECT_EQ(app.canvas_scratch.tree_builds, built) << "idle frames and pointer moves change nothing";

    struct Edit {
        const char* what;
        std::function<void()> run;
    };
    // The order matters, because each edit works on what the ones before it left: redo needs the
    // undo, and the move and the final checks count on the typed text and the changed stacking.
    const std::vector<Edit> edits = {
        {"align", [&] { app.selection = {a, b}; app.align_selection(AlignMode::Bottom); }},
        {"in place", [&] { current_page_mut(app.document).shapes[0].fill_color = {200, 30, 30, 255}; }},
        {"to the back", [&] { app.selection = {b}; app.reorder_shape(true); }},
        {"undo", [&] { app.undo(); }},
        {"redo", [&] { app.redo(); }},
        {"add", [&] { app.add_shape(ShapeKind::Decision, Point{300, 300}); }},
        {"inspector", [&] {
             app.selection = {a};
             // A frame with A selected has to run first, so that the inspector's text field is
             // there to be clicked.
             h->frame();
             ASSERT_TRUE(h->click("##inspector_text"));
             h->type_text("髙﨑");
             h->click_at(screen(900, 500));
         }},
        {"canvas move", [&] {
             // A is looked up by id, since sending B to the back has changed the positions in the
             // list.
             const DiagramShape& s = *std::find_if(current_page_unmarked(app.document).shapes.begin(),
                                                   current_page_unmarked(app.document).shapes.end(),
                                                   [&](const DiagramShape& x) { return x.id == a; });
             const float x = s.x + s.width / 2, y = s.y + s.height / 2;
             h->drag(screen(x, y), screen(x + 100, y + 200), 5);
         }},
        {"delete", [&] { app.selection = {b}; app.delete_selection(); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Read before the edit runs, because the inspector and canvas edits run frames of their
        // own and may rebuild inside that call.
        const size_t before = app.canvas_scratch.tree_builds;
        e.run();
        h->frames(3);
        // Exactly one rebuild is expected, even for the align step, where both bottoms are at 160
        // already.
        EXPECT_EQ(app.canvas_scratch.tree_builds, before + 1);
        // Fresh storage passes over every shape, so its picture is the reference; a kept tree that
        // missed the edit would paint something else.
        EXPECT_TRUE(same_pictures(canvas_picture(*h, app, &app.canvas_scratch), canvas_picture(*h, app, nullptr)));
        // The two pictures drew a probe window, so an ordinary editor frame follows before the
        // next edit looks up widgets.
        h->frame();
    }
    const auto& shapes = current_page_unmarked(app.document).shapes;
    // Two shapes at the start, one added and B deleted, which leaves A in front of the new one in
    // the list.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].text, "A髙﨑");
    EXPECT_FLOAT_EQ(shapes[0].y, 300.0f) << "moved";
}

}  // namespace
}  // namespace tolvane
