// The whole editor at its smallest window and at its default one: what must stay in reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../test_folders.h"
#include "app/gui/editor_frame.h"
#include "app/gui/headless.h"

namespace tolvane {
namespace {
namespace fs = std::filesystem;
using ui::HeadlessHarness;

struct WindowSize {
    float width, height;
};
constexpr WindowSize kSmallest{960.0f, 620.0f};
constexpr WindowSize kDefault{1360.0f, 840.0f};

class WindowSizeTest : public ::testing::TestWithParam<WindowSize> {
protected:
    fs::path dir;
    std::unique_ptr<test::ScopedKnownFolders> folders;
    EditorApp app;
    Viewport viewport;
    std::unique_ptr<HeadlessHarness> h;

    void SetUp() override {
        dir = test::fresh_test_folder("tolvane_size");
        folders = std::make_unique<test::ScopedKnownFolders>(dir / "config", dir / "local", dir / "desktop");
        app = new_editor_state();
        app.wizard_hidden = true;
        HeadlessHarness::Options options;
        options.display_size = ImVec2(GetParam().width, GetParam().height);
        h = std::make_unique<HeadlessHarness>(options, [this] {
            viewport.begin_frame(false);
            update_editor(app, viewport);
        });
        h->frames(2);
    }
    void TearDown() override {
        h.reset();
        folders.reset();
        fs::remove_all(dir);
    }
    const ui::WidgetRecord& found(std::string_view label) {
        const ui::WidgetRecord* w = h->find(label);
        EXPECT_NE(w, nullptr) << label;
        static const ui::WidgetRecord none;
        return w ? *w : none;
    }
};

// Shortened or not, the title never hides the saved state, and neither covers the buttons or
// the theme chooser.
TEST_P(WindowSizeTest, ToolbarAlwaysShowsTheSavedState) {
    for (const std::string title : {"新規図面.vsdx", "とても長いタイトルの図面ファイル名_第3四半期の業務改善プロジェクト計画.vsdx"}) {
        for (const bool dirty : {false, true}) {
            app.document.title = title;
            app.dirty = dirty;
            h->frames(2);
            const std::string state = dirty ? "  [● 未保存の変更あり]" : "  [✓ 保存済み]";
            const ui::WidgetRecord& whole = found(title + state);
            const ui::WidgetRecord& tail = found(state);
            const ui::WidgetRecord& wizard = found("🪄 かんたん作図ウィザード");
            const ui::WidgetRecord& combo = found("##quick_theme_combo");
            EXPECT_GE(whole.rect.Min.x, wizard.rect.Max.x) << title << dirty;
            EXPECT_LE(tail.rect.Max.x, combo.rect.Min.x) << title << dirty;
            EXPECT_LE(combo.rect.Max.x, GetParam().width) << title << dirty;
            EXPECT_FLOAT_EQ(tail.rect.Max.x, whole.rect.Max.x) << "the state ends the label";
        }
    }
}

// Sixteen pages, or one very long page name: the add and delete buttons stay in the window and
// every tab can be brought into view and clicked; a page just added is in view.
TEST_P(WindowSizeTest, EveryPageTabAndButtonIsInReach) {
    std::string long_name;
    for (int i = 0; i < 30; ++i) long_name += "とても長いページ名";
    std::vector<std::string> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen.push_back("ページ-" + std::to_string(i));
    const std::vector<std::string> cases[] = {sixteen, {"表紙", long_name, "付録"}};
    const auto tab_label = [](const std::vector<std::string>& names, size_t i) {
        return "  " + names[i] + "  ##page_tab" + std::to_string(i);
    };
    const auto in_view = [&](const std::string& label) {
        const ui::WidgetRecord* tab = h->find(label);
        if (!tab) return false;
        const ui::WidgetRecord* strip = h->find("page_tab_strip");
        const float left = strip ? strip->rect.Min.x : 0.0f, right = strip ? strip->rect.Max.x : GetParam().width;
        // The tab's frame reaches half the item spacing past its text on either side.
        const float slack = ImGui::GetStyle().ItemSpacing.x / 2.0f + 0.5f;
        return tab->rect.Min.x >= left - slack && tab->rect.Max.x <= right + slack;
    };
    for (const auto& names : cases) {
        app.document.pages.clear();
        for (const std::string& name : names) {
            DiagramPage page;
            page.name = name;
            app.document.pages.push_back(page);
        }
        app.document.active_page = 0;
        h->frames(2);
        for (const char* button : {"＋ ページ追加", "🗑 現在ページ削除"}) {
            const ui::WidgetRecord& b = found(button);
            EXPECT_GE(b.rect.Min.x, 0.0f) << button;
            EXPECT_LE(b.rect.Max.x, GetParam().width) << button;
            EXPECT_LE(b.rect.Max.y, GetParam().height) << button;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string tab = tab_label(names, i);
            for (int step = 0; step < 20 && !in_view(tab); ++step) {
                ASSERT_TRUE(h->click("▶##page_tabs_right")) << tab;
                h->frame();  // the strip moves in the frame after the click
            }
            ASSERT_TRUE(in_view(tab)) << tab;
            EXPECT_LE(found(tab).rect.GetWidth(), 240.0f) << "a long name is shortened";
            h->click_at(found(tab).rect.GetCenter());
            EXPECT_EQ(app.document.active_page, i) << tab;
        }
    }
    app.document.active_page = 0;
    h->frames(2);
    ASSERT_TRUE(h->click("＋ ページ追加"));
    h->frames(2);
    const std::vector<std::string> now = {"表紙", long_name, "付録", "ページ-4"};
    EXPECT_EQ(app.document.active_page, 3u);
    EXPECT_TRUE(in_view(tab_label(now, 3))) << "the new page's tab is shown";
}

// At the default stencil width every kind's button shows its whole label beside the scroll bar.
TEST_P(WindowSizeTest, StencilLabelsFitBesideTheScrollBar) {
    const ui::WidgetRecord& area = found("stencil_scroll");
    ASSERT_TRUE(ImGui::FindWindowByName("stencil_panel"));
    for (int k = 0; k < kShapeKindCount; ++k) {
        const std::string name(shape_display_name(ShapeKind(k)));
        EXPECT_LE(found(name).rect.Max.x, area.rect.Max.x) << name;
    }
}

// However long the drawing's title, the question fits the window, its whole message and its
// three answers: nothing else can be reached while it is open.
TEST_P(WindowSizeTest, TheUnsavedQuestionFitsTheWindow) {
    app.document.title = "とても長いタイトルの図面ファイル名_第3四半期の業務改善プロジェクト計画_最終確認版_レビュー済み.vsdx";
    app.dirty = true;
    app.request_action(PendingAction::new_blank());
    h->frames(3);
    const ImRect screen(0.0f, 0.0f, GetParam().width, GetParam().height);
    const std::string message = "図面「" + app.document.title + "」にはまだ保存されていない変更があります。";
    const ImRect question = found("⚠ 未保存の変更確認 - Tolvane").rect;
    EXPECT_TRUE(screen.Contains(question));
    for (const std::string label : {message, std::string("💾 保存して続行 (Save)"), std::string("🗑 保存しない (Don't Save)"),
                                    std::string("キャンセル (Cancel)")})
        EXPECT_TRUE(question.Contains(found(label).rect)) << label;
    ASSERT_TRUE(h->click("キャンセル (Cancel)"));
    EXPECT_FALSE(app.pending_action);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest, ::testing::Values(kSmallest, kDefault),
                         [](const auto& info) { return std::to_string(int(info.param.width)); });

}  // namespace
}  // namespace tolvane
