// The central panel's hand-over between the canvas and the undo history.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../test_folders.h"
#include "app/gui/editor_frame.h"
#include "app/gui/headless.h"

namespace tolvane {
namespace {
namespace fs = std::filesystem;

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
        folders = std::make_unique<test::ScopedKnownFolders>(dir / "config", dir / "local", dir / "desktop");
        app = new_editor_state();
        app.document = new_document();
        app.wizard_hidden = true;
        DiagramPage& page = current_page_mut(app.document);
        a = app.document.next_id++;
        page.shapes.push_back(new_shape(a, ShapeKind::Rectangle, 100, 100, "A"));
        b = app.document.next_id++;
        page.shapes.push_back(new_shape(b, ShapeKind::Rectangle, 400, 100, "B"));
        for (auto& s : page.shapes) s.width = 120, s.height = 60;
        h = std::make_unique<ui::HeadlessHarness>([this] {
            viewport.begin_frame(false);
            update_editor(app, viewport);
        });
        h->frames(3);
    }
    void TearDown() override {
        h.reset();
        fs::remove_all(dir);
    }

    DiagramPage& page() { return current_page_mut(app.document); }
    // Screen point of a document point (rulers shown, zoom 1).
    ImVec2 screen(float x, float y) const {
        const ui::WidgetRecord* region = h->find("canvas_region");
        EXPECT_NE(region, nullptr);
        if (!region) return {};
        return ImVec2(region->rect.Min.x + 22.0f + app.canvas.pan.x + x * app.canvas.zoom,
                      region->rect.Min.y + 22.0f + app.canvas.pan.y + y * app.canvas.zoom);
    }
};

TEST_F(ShellCanvasTest, MoveIsOneUndoStepFromItsStart) {
    const DiagramDocument before = app.document;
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
    h->drag(screen(700, 400), screen(650, 350), 4);  // rubber band on empty paper
    h->frames(2);
    EXPECT_TRUE(app.undo_stack.empty());
    EXPECT_FALSE(app.dirty);
}

TEST_F(ShellCanvasTest, PlacementAddsTheShapeAndReturnsToSelect) {
    app.tool = static_cast<EditorTool>(ShapeKind::Process);
    h->click_at(screen(31, 49));
    h->frame();
    ASSERT_EQ(page().shapes.size(), 3u);
    EXPECT_EQ(page().shapes[2].kind, ShapeKind::Process);
    EXPECT_FLOAT_EQ(page().shapes[2].x, 40.0f);
    EXPECT_FLOAT_EQ(page().shapes[2].y, 40.0f);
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

}  // namespace
}  // namespace tolvane
