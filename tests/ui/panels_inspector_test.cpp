// Inspector: its views, the working copy and the write-back.
#include <GLFW/glfw3.h>

#include <cmath>

#include "panels_fixture.h"

namespace panels_test {
namespace {

// Draws the inspector over a page holding shapes 1, 2 and 3 and connector 50. Tests set the
// selection on app directly, draw a frame so that the panel picks its view from it, click widgets
// by label, and then read the page, the dirty flag and the undo stack.
class InspectorTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // This also sets next_id to 100, so the hand-picked connector id 50 below stays clear of
        // ids handed out later.
        use_single_page({1, 2, 3});
        DiagramConnector c;
        c.id = 50;
        c.from_shape_id = 1;
        c.to_shape_id = 2;
        c.label = "Yes";
        c.stroke_width = 2.0f;
        app.document.pages[0].connectors.push_back(c);
        show([](EditorApp& a) { show_inspector_panel(a); }, ImVec2(300.0f, 1400.0f));
    }
    // Searches the page on each call, so it sees what the panel has just written back. The
    // reference points into the page's vector and holds only until shapes are added or removed. An
    // unknown id throws, which ends the test as failed.
    const DiagramShape& shape(uint64_t id) const {
        for (const auto& s : app.document.pages[0].shapes)
            if (s.id == id) return s;
        throw std::runtime_error("no shape");
    }
};

TEST_F(InspectorTest, ChoosesViewFromSelection) {
    EXPECT_TRUE(visible("💡 はじめての作図ガイド"));

    app.selected_connector = 50;
    h->frame();
    EXPECT_TRUE(visible("🔗 コネクタ (接続線) の設定"));

    app.selection = {2};  // a shape wins over the selected connector
    h->frame();
    EXPECT_TRUE(visible("📝 テキスト (文字内容)"));
    EXPECT_FALSE(visible("🔗 コネクタ (接続線) の設定"));

    app.selection = {2, 3, 99};  // ids off the page still count
    h->frame();
    EXPECT_TRUE(visible("3 個の図形を選択中"));

    // The guide needs an empty selection, so it stays away here although no shape on the page has
    // id 99.
    app.selection = {99};  // stale: only the heading
    h->frame();
    EXPECT_TRUE(visible("⚙ プロパティ・書式設定"));
    EXPECT_FALSE(visible("📝 テキスト (文字内容)"));
    EXPECT_FALSE(visible("💡 はじめての作図ガイド"));
}

TEST_F(InspectorTest, GuideButtonsOpenWizardInEitherMode) {
    app.wizard_hidden = true;
    ASSERT_TRUE(click("📋 テンプレートから始める"));
    EXPECT_FALSE(app.wizard_hidden);
    EXPECT_EQ(app.wizard_mode, WizardWindowMode::TemplateGallery);
    ASSERT_TRUE(click("🪄 かんたん作図ウィザードを開く"));
    EXPECT_EQ(app.wizard_mode, WizardWindowMode::Wizard);
    EXPECT_FALSE(app.dirty);
}

// The shape gets values that differ from a new one's, and the whole shape is compared afterwards,
// so a field lost or reset by the kind change shows up.
TEST_F(InspectorTest, KindChangeKeepsEverythingElse) {
    auto& s = app.document.pages[0].shapes[1];
    s.text = "承認";
    s.width = 333.0f;
    s.fill_color = ColorRgba{1, 2, 3, 4};
    s.shadow = ShadowStyle::Flat;
    s.dash = DashStyle::Dashed;
    DiagramShape expected = s;
    expected.kind = ShapeKind::Cloud;
    app.selection = {2};
    h->frame();
    // The first click opens the list and the second picks from it. click() draws a frame
    // beforehand, so the entries are laid out by then.
    ASSERT_TRUE(click("##inspector_shape_kind"));
    ASSERT_TRUE(click("クラウド (Cloud)"));
    EXPECT_EQ(shape(2), expected);
    EXPECT_TRUE(app.dirty);
    EXPECT_TRUE(app.undo_stack.empty());
}

// The write-back follows the click, not a comparison of old and new values, so choosing what is
// already set still marks the drawing as changed.
TEST_F(InspectorTest, ReclickingChosenEntryStillWritesBack) {
    app.selection = {2};
    h->frame();
    EXPECT_FALSE(app.dirty);
    ASSERT_TRUE(click("あり"));  // the shadow already is Dropped
    EXPECT_TRUE(app.dirty);
    ASSERT_TRUE(click("なし"));
    EXPECT_EQ(shape(2).shadow, ShadowStyle::Flat);
}

TEST_F(InspectorTest, TypedCharacterWritesBackWithoutUndoStep) {
    app.selection = {2};
    h->frame();
    ASSERT_TRUE(click("##inspector_text"));
    h->type_text("X");
    // The shape starts with 処理, so the typed character is added at the end and replaces nothing.
    EXPECT_EQ(shape(2).text, "処理X");
    EXPECT_TRUE(app.dirty);
    EXPECT_TRUE(app.undo_stack.empty());
}

// Esc in a text field does not put back the text it had when it was focused: what was typed
// stays, in the drawing and in the field (with keyboard navigation on, as in the editor).
TEST_F(InspectorTest, EscKeepsWhatWasTyped) {
    h->io().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    struct Case {
        std::vector<uint64_t> selection;
        std::optional<uint64_t> connector;
        const char* field;
        std::string expected;
    };
    const Case cases[] = {
        {{2}, std::nullopt, "##inspector_text", "処理X𠀂"},
        {{}, 50, "##connector_label", "YesX𠀂"},
    };
    for (const Case& c : cases) {
        app.selection = c.selection;
        app.selected_connector = c.connector;
        h->frame();
        ASSERT_TRUE(click(c.field)) << c.field;
        // The second character lies outside the Basic Multilingual Plane and takes four bytes in
        // UTF-8, so the case also covers text that 16-bit characters could not hold.
        h->type_text("X𠀂");
        h->press_key(GLFW_KEY_ESCAPE);
        h->frames(2);
        const std::string& stored = c.connector ? app.document.pages[0].connectors[0].label : shape(2).text;
        EXPECT_EQ(stored, c.expected) << c.field;
        h->type_text("!");  // the field still has the keyboard: Esc neither reverted nor ended it
        EXPECT_EQ(c.connector ? app.document.pages[0].connectors[0].label : shape(2).text, c.expected + "!");
        // This point lies near the bottom left corner of the 300 by 1400 window, away from the
        // field, so the click ends the editing before the next case changes the view.
        h->click_at(ImVec2(5.0f, 1390.0f));
    }
}

TEST_F(InspectorTest, ShowingOutOfRangeValuesWritesNothing) {
    auto& s = app.document.pages[0].shapes[0];
    s.width = 1500.0f;
    s.font_size = 50.0f;
    app.selection = {1};
    // Three frames without input: a control that stored its clamped value merely by being drawn
    // would change the shape here.
    h->frames(3);
    EXPECT_FLOAT_EQ(shape(1).width, 1500.0f);
    EXPECT_FLOAT_EQ(shape(1).font_size, 50.0f);
    EXPECT_FALSE(app.dirty);
    // Another edit carries the slider's clamped value along.
    ASSERT_TRUE(click("なし"));
    EXPECT_FLOAT_EQ(shape(1).font_size, 36.0f);
    // The same write-back stores the width unclamped, so only the font size is pulled into its
    // range, from 50 to 36.
    EXPECT_FLOAT_EQ(shape(1).width, 1500.0f);
}

TEST_F(InspectorTest, GeometryFieldsRefuseValuesThatAreNotFinite) {
    app.selection = {2};
    h->frame();
    const DiagramShape before = shape(2);
    // The largest finite float is about 3.4e38, so 1e39 parses as a number but becomes infinite as
    // a float. The words inf and nan are values that C number parsing accepts by name.
    for (const char* typed : {"1e39", "-1e39", "inf", "nan"}) {
        for (const char* field : {"##geometry_x", "##geometry_y", "##geometry_width", "##geometry_height"}) {
            // The double-click opens the field for typing, Ctrl+A selects its content so that the
            // typed text replaces it, and Enter commits.
            ASSERT_TRUE(h->double_click(field)) << field;
            h->press_key(GLFW_KEY_A, ui::ModCtrl);
            h->type_text(typed);
            h->press_key(GLFW_KEY_ENTER);
            h->frames(2);
            const DiagramShape& s = shape(2);
            // All four values are checked after each entry, so damage to a field other than the
            // one typed into is noticed as well.
            for (float v : {s.x, s.y, s.width, s.height}) EXPECT_TRUE(std::isfinite(v)) << typed << " in " << field;
        }
    }
    // A finite value typed the same way is taken.
    ASSERT_TRUE(h->double_click("##geometry_x"));
    h->press_key(GLFW_KEY_A, ui::ModCtrl);
    h->type_text("321");
    h->press_key(GLFW_KEY_ENTER);
    h->frame();
    EXPECT_FLOAT_EQ(shape(2).x, 321.0f);
    EXPECT_EQ(shape(2).kind, before.kind);
}

TEST_F(InspectorTest, ConnectorEditsAndDelete) {
    app.selected_connector = 50;
    h->frame();
    ASSERT_TRUE(click("曲線 (Curved)"));
    ASSERT_TRUE(click("両端矢印 (↔)"));
    ASSERT_TRUE(click("破線 (---)"));
    // This reference points into the connector vector and must not be read after the delete below,
    // which empties it.
    const auto& c = app.document.pages[0].connectors[0];
    EXPECT_EQ(c.routing, ConnectorRouting::Curved);
    EXPECT_EQ(c.arrow, ArrowStyle::BothEnds);
    EXPECT_EQ(c.dash, DashStyle::Dashed);
    EXPECT_EQ(c.label, "Yes");
    EXPECT_TRUE(app.undo_stack.empty());

    ASSERT_TRUE(click("🗑 このコネクタを削除"));
    EXPECT_TRUE(app.document.pages[0].connectors.empty());
    // The three edits above left the stack empty, so this one step belongs to the deletion.
    EXPECT_EQ(app.undo_stack.size(), 1u);
    EXPECT_FALSE(app.selected_connector);
    h->frame();
    EXPECT_TRUE(visible("💡 はじめての作図ガイド"));
}

TEST_F(InspectorTest, MultipleSelectionAlignsAndDeletes) {
    auto& shapes = app.document.pages[0].shapes;
    shapes[0].y = 10.0f;
    shapes[1].y = 200.0f;
    app.selection = {1, 2};
    h->frame();
    ASSERT_TRUE(click("⬇ 下揃え"));
    // Both shapes are built alike and so are equally high, which is why aligned bottoms show as
    // equal y. They started at 10 and 200.
    EXPECT_FLOAT_EQ(shape(1).y, shape(2).y);
    ASSERT_TRUE(click("🗑 選択図形をまとめて削除"));
    EXPECT_EQ(app.document.pages[0].shapes.size(), 1u);
    h->frame();
    EXPECT_TRUE(visible("💡 はじめての作図ガイド"));
}

TEST_F(InspectorTest, AutoConnectAddsShapeBelow) {
    app.selection = {1};
    h->frame();
    ASSERT_TRUE(click("⬇ 下に分岐をつなぐ"));
    const auto& page = app.document.pages[0];
    ASSERT_EQ(page.shapes.size(), 4u);
    // The new shape and its connector are appended, so back() finds them. The page had three
    // shapes, and the fourth is the Decision.
    EXPECT_EQ(page.shapes.back().kind, ShapeKind::Decision);
    EXPECT_EQ(page.connectors.back().from_shape_id, 1u);
}

}  // namespace
}  // namespace panels_test
