// Stencil panel.
#include "panels_fixture.h"

namespace panels_test {
namespace {

class StencilTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Tall enough that every row of the scroll area is laid out and recorded.
        show([](EditorApp& a) { show_stencil_panel(a); }, ImVec2(300.0f, 2000.0f));
    }
    size_t listed() const {
        size_t n = 0;
        for (int k = 0; k < kShapeKindCount; ++k) n += visible(shape_display_name(ShapeKind(k)));
        return n;
    }
    void search(std::string text) {
        app.stencil_search = std::move(text);
        h->frame();
    }
};

TEST_F(StencilTest, EmptySearchListsEveryKindUnderFourOpenHeaders) {
    EXPECT_EQ(listed(), size_t(kShapeKindCount));
    for (const auto& category : stencil_categories()) EXPECT_TRUE(visible(category.name));
    EXPECT_FALSE(visible("×"));
}

// Clicks faster than frames each count: ten clicks 1 ms apart (all in one batch of input
// events) add ten shapes, as the toolkit's queue hands each press and release to a frame.
TEST_F(StencilTest, FastClicksEachAddAShape) {
    const ImVec2 at = h->centre_of("長方形 (Rectangle)");
    ASSERT_GT(at.x, 0.0f);
    const size_t before = app.document.pages[0].shapes.size();
    h->move_pointer(at);
    h->frame();
    for (int i = 0; i < 10; ++i) {
        h->press(0);
        h->release(0);
    }
    for (int i = 0; i < 40; ++i) h->frame();
    EXPECT_EQ(app.document.pages[0].shapes.size(), before + 10);
    // Arriving a few at a time between frames, as a window's polls take them.
    for (int per_poll : {1, 2, 3, 5}) {
        const size_t start = app.document.pages[0].shapes.size();
        h->advance_time(1.0);
        int queued = 0;
        for (int i = 0; i < 20; ++i) {
            (i % 2 == 0) ? h->press(0) : h->release(0);
            if (++queued == per_poll) {
                h->frame();
                queued = 0;
            }
        }
        for (int i = 0; i < 40; ++i) h->frame();
        EXPECT_EQ(app.document.pages[0].shapes.size(), start + 10) << per_poll;
    }
}

TEST_F(StencilTest, SearchTrimsAndComparesLowerCase) {
    search(" RECT ");
    EXPECT_EQ(listed(), 1u);
    EXPECT_TRUE(visible("長方形 (Rectangle)"));
    search("処理");
    EXPECT_EQ(listed(), 2u);
    EXPECT_TRUE(visible("処理 (Process)"));
    EXPECT_TRUE(visible("定義済み処理 (Subprocess)"));
    for (const auto& category : stencil_categories()) EXPECT_TRUE(visible(category.name));
}

TEST_F(StencilTest, BlankSearchListsAllButOffersClearButton) {
    search("   ");
    EXPECT_EQ(listed(), size_t(kShapeKindCount));
    ASSERT_TRUE(click("×"));
    EXPECT_EQ(app.stencil_search, "");
}

TEST_F(StencilTest, ButtonAddsAtCascadeAndIconDoesNothing) {
    use_single_page({});
    h->frame();
    const auto* button = ui::find_widget("楕円・円 (Ellipse)");
    ASSERT_TRUE(button);
    // The icon sits left of the button, within the same row.
    h->click_at(ImVec2(button->rect.Min.x - 20.0f, (button->rect.Min.y + button->rect.Max.y) / 2.0f));
    EXPECT_TRUE(app.document.pages[0].shapes.empty());

    ASSERT_TRUE(click("楕円・円 (Ellipse)"));
    ASSERT_TRUE(click("楕円・円 (Ellipse)"));
    const auto& shapes = app.document.pages[0].shapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].kind, ShapeKind::Ellipse);
    EXPECT_FLOAT_EQ(shapes[1].x, 288.0f);
    EXPECT_FLOAT_EQ(shapes[1].y, 208.0f);
    EXPECT_EQ(app.selection, std::vector<uint64_t>{shapes[1].id});
    EXPECT_EQ(app.undo_stack.size(), 2u);
}

}  // namespace
}  // namespace panels_test
