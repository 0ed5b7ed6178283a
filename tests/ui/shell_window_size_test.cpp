// The whole editor at its smallest window and at its default one: what must stay in reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    EditorApp app;
    Viewport viewport;
    std::unique_ptr<HeadlessHarness> h;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("tolvane_size_" + std::to_string(getpid()) + "_" +
                                           std::to_string(int(GetParam().width)));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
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

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest, ::testing::Values(kSmallest, kDefault),
                         [](const auto& info) { return std::to_string(int(info.param.width)); });

}  // namespace
}  // namespace tolvane
