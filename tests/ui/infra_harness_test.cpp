/*
 * Drives small windows through the headless harness and checks that pointer, clock and keyboard
 * input reach the widgets as a user's would. Each test hands the harness a UI callback to run in
 * its frames, and the callback reports through captured locals. Labels are looked up among the
 * widgets recorded by the last frame.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/gui/headless.h"
#include "app/gui/ui.h"

using namespace tolvane;

namespace {

// Fixed place and size, so a widget's centre stays valid from one frame to the next.
void window(const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(20, 20));
    ImGui::SetNextWindowSize(ImVec2(500, 400));
    ui::begin_window("harness", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ui::end_window();
}

}  // namespace

TEST(Harness, ClickNeedsPressAndReleaseOnTheSameWidget) {
    int clicks = 0;
    ui::HeadlessHarness h([&] { window([&] { clicks += ui::button("押す") ? 1 : 0; ui::button("他"); }); });
    ASSERT_TRUE(h.click("押す"));
    EXPECT_EQ(clicks, 1);
    // Press on it, move away, release: no click.
    h.move_pointer(h.centre_of("押す"));
    h.frame();
    // Press and release get a frame each, so the press is seen over the first button and the
    // release over the second.
    h.press();
    h.frame();
    h.move_pointer(h.centre_of("他"));
    h.frame();
    h.release();
    h.frame();
    EXPECT_EQ(clicks, 1);
}

TEST(Harness, DoubleClickWithinTheDoubleClickTimeOnly) {
    int doubles = 0;
    ui::HeadlessHarness h([&] {
        window([&] {
            ui::selectable("行", false, ImGuiSelectableFlags_AllowDoubleClick, ImVec2(100, 20));
            if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) ++doubles;
        });
    });
    ASSERT_TRUE(h.double_click("行"));
    EXPECT_EQ(doubles, 1);
    // Two single clicks parted by more than the double-click time are no double click.
    h.click("行");
    // Longer than ImGui's default double-click time of 0.3 seconds.
    h.advance_time(0.5);
    h.click("行");
    EXPECT_EQ(doubles, 1);
}

TEST(Harness, KeysWithModifiersAndTypedText) {
    int ctrl_s = 0, plain_s = 0;
    bool text_focused = false;
    std::string text;
    ui::HeadlessHarness h([&] {
        window([&] {
            ui::input_text("名前", &text);
            text_focused = ImGui::GetIO().WantTextInput;
            const ImGuiIO& io = ImGui::GetIO();
            // Without repeat, a key held over several frames counts once.
            if (ImGui::IsKeyPressed(ImGuiKey_S, false)) (io.KeyCtrl ? ctrl_s : plain_s)++;
        });
    });
    h.press_key(GLFW_KEY_S, ui::ModCtrl);
    h.press_key(GLFW_KEY_S);
    EXPECT_EQ(ctrl_s, 1);
    EXPECT_EQ(plain_s, 1);
    ASSERT_TRUE(h.click("名前"));
    EXPECT_TRUE(text_focused);
    h.type_text("図面✓");
    EXPECT_EQ(text, "図面✓");
    // One backspace takes the whole ✓, three bytes in UTF-8.
    h.press_key(GLFW_KEY_BACKSPACE);
    EXPECT_EQ(text, "図面");
}

TEST(Harness, RegistryHoldsOnlyTheLastFrame) {
    bool show = true;
    ui::HeadlessHarness h([&] {
        window([&] {
            if (show) ui::text("一時的");
            ui::text("常に");
        });
    });
    h.frame();
    EXPECT_NE(ui::find_widget("一時的"), nullptr);
    EXPECT_NE(ui::find_widget_containing("時的"), nullptr);
    EXPECT_NE(ui::find_widget("harness"), nullptr);  // windows are recorded under their title
    // Captured by reference, so the change shows once another frame has run.
    show = false;
    h.frame();
    EXPECT_EQ(ui::find_widget("一時的"), nullptr);
    EXPECT_NE(ui::find_widget("常に"), nullptr);
}
