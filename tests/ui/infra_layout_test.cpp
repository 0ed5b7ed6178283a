/*
 * Checks layout helpers by drawing real widgets in headless frames and comparing the recorded
 * rectangles with positions worked out by hand. The row tests push their own padding and spacing,
 * so those sums do not depend on the style; the panel test takes line height and spacing from the
 * current style instead. Rows are told the size of each widget before it is drawn, and panels are
 * begun from the edges inwards, with the central one last. The later checks also click and drag,
 * so what is drawn and what reacts must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gui/headless.h"
#include "app/gui/layout.h"
#include "app/gui/panels.h"
#include "app/gui/ui.h"

using namespace tolvane;

namespace {

constexpr ImGuiWindowFlags fixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings;

// A fixed window of the given width with `count` buttons "b0".."bN" of width 50 in a wrapping row.
void wrapping_window(float width, int count, int* lines) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, 300));
    // ImGui reads the padding when the window begins, so it is pushed before begin_window. Ten on
    // each side makes the content 20 narrower than the window.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
    ui::begin_window("wrap", nullptr, fixed);
    ui::WrapRow row;
    for (int i = 0; i < count; ++i) {
        // Comes before the button, because the line has to be chosen before the widget is placed.
        row.next(50.0f);
        ui::button("b" + std::to_string(i), ImVec2(50, 20));
    }
    *lines = row.lines();
    ui::end_window();
    ImGui::PopStyleVar(2);
}

}  // namespace

TEST(WrapRow, MovesTheWidgetThatDoesNotFitToANewLine) {
    struct Case {
        float window_width;  // content width = window width - 20
        int per_line;
    };
    // Three buttons need 3*50 + 2*8 = 166: exactly fitting stays on the line, one pixel less wraps.
    const Case cases[] = {{186.0f, 3}, {185.0f, 2}, {60.0f, 1}, {1000.0f, 7}};
    // At 60 the content is 40 wide, less than one button, and each line still takes one. At 1000
    // all seven fit, needing 398 of 980.
    for (const auto& c : cases) {
        int lines = 0;
        ui::HeadlessHarness h([&] { wrapping_window(c.window_width, 7, &lines); });
        h.frames(2);
        const float top = ui::find_widget("b0")->rect.Min.y;
        for (int i = 0; i < 7; ++i) {
            const auto* w = ui::find_widget("b" + std::to_string(i));
            ASSERT_NE(w, nullptr);
            const int line = i / c.per_line, column = i % c.per_line;
            EXPECT_FLOAT_EQ(w->rect.Min.x, 10.0f + column * 58.0f) << c.window_width << " b" << i;
            EXPECT_FLOAT_EQ(w->rect.Min.y, top + line * 24.0f) << c.window_width << " b" << i;
        }
        // Rounded up: two to a line gives (7 + 1) / 2 = 4 lines, the last with b6 alone.
        EXPECT_EQ(lines, (7 + c.per_line - 1) / c.per_line);
    }
}

TEST(RightToLeftRow, FirstWidgetIsRightmostAndAllAreCentredVertically) {
    ui::HeadlessHarness h([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
        ui::begin_window("rtl", nullptr, fixed);
        ui::text("above");
        ui::RightToLeftRow row(40.0f);
        row.next(ImVec2(100, 30));
        ui::button("close", ImVec2(100, 30));
        row.next(ImVec2(60, 20));
        ui::button("back", ImVec2(60, 20));
        row.end();
        ui::text("below");
        ui::end_window();
        ImGui::PopStyleVar(2);
    });
    h.frames(2);
    const auto* close = ui::find_widget("close");
    const auto* back = ui::find_widget("back");
    const auto* above = ui::find_widget("above");
    const auto* below = ui::find_widget("below");
    ASSERT_TRUE(close && back && above && below);
    EXPECT_FLOAT_EQ(close->rect.Max.x, 390.0f);  // the content region's right edge
    EXPECT_FLOAT_EQ(back->rect.Max.x, 390.0f - 100.0f - 8.0f);
    const float row_top = above->rect.Max.y + 4.0f;
    // Half the spare height goes above each button: (40 - 30) / 2 = 5 here and (40 - 20) / 2 = 10
    // for the smaller one.
    EXPECT_FLOAT_EQ(close->rect.Min.y, row_top + 5.0f);
    EXPECT_FLOAT_EQ(back->rect.Min.y, row_top + 10.0f);
    EXPECT_FLOAT_EQ(below->rect.Min.y, row_top + 40.0f + 4.0f);  // the layout continues under the row
    ASSERT_TRUE(h.click("back"));  // and the widgets still take clicks where they are drawn
}

TEST(Panels, TopAndBottomFitContentSidesKeepLimitsCentralGetsTheRest) {
    // Starting width, then the least and the greatest a drag can reach.
    const ui::SidePanelWidth left{245, 200, 340}, right{275, 230, 380};
    ImRect central_rect;
    ui::HeadlessHarness h([&] {
        ui::begin_top_panel("top", {IM_COL32(200, 0, 0, 255), 0, 0, {12, 6}});
        ui::text("toolbar");
        ui::text("second line");
        ui::end_panel();
        ui::begin_bottom_panel("bottom", {0, 1.0f, IM_COL32_BLACK, {12, 4}});
        ui::text("status");
        ui::end_panel();
        ui::begin_left_panel("left", {0, 1.0f, IM_COL32_BLACK, {8, 8}}, left);
        ui::text("stencil");
        ui::end_panel();
        ui::begin_right_panel("right", {0, 1.0f, IM_COL32_BLACK, {10, 10}}, right);
        ui::text("inspector");
        ui::end_panel();
        ui::begin_central_panel("central", {});
        // Read between begin and end, while the central panel is the current window.
        central_rect = ImGui::GetCurrentWindow()->Rect();
        ui::text("canvas");
        ui::end_panel();
    });
    h.frames(3);
    const float line = ImGui::GetTextLineHeight();
    // Two lines, the one gap between them, and the padding of 6 above and below. The bottom panel
    // has one line and 4 on each side.
    const float top_h = 2 * line + ImGui::GetStyle().ItemSpacing.y + 12;
    const float bottom_h = line + 8;
    EXPECT_FLOAT_EQ(ui::find_widget("toolbar")->rect.Min.y, 6.0f);
    EXPECT_FLOAT_EQ(ui::find_widget("stencil")->rect.Min.y, top_h + 8.0f);
    EXPECT_FLOAT_EQ(ui::find_widget("status")->rect.Min.y, 840.0f - bottom_h + 4.0f);
    EXPECT_FLOAT_EQ(central_rect.Min.x, 245.0f);
    EXPECT_FLOAT_EQ(central_rect.Max.x, 1360.0f - 275.0f);
    EXPECT_FLOAT_EQ(central_rect.Min.y, top_h);
    EXPECT_FLOAT_EQ(central_rect.Max.y, 840.0f - bottom_h);

    // Dragging the stencil's edge far right stops at 340; the inspector's far right stops at 230.
    h.drag(ImVec2(243, 400), ImVec2(900, 400), 3);
    // Grabs 2 inside the edge at 1085. Ending at 1350 would leave the panel about 10 wide, so the
    // lower limit of 230 holds.
    h.drag(ImVec2(1360 - 273, 400), ImVec2(1350, 400), 3);
    h.frame();
    EXPECT_FLOAT_EQ(central_rect.Min.x, 340.0f);
    EXPECT_FLOAT_EQ(central_rect.Max.x, 1360.0f - 230.0f);
    // The edge lands where the pointer ends, at 250; keeping the grab offset of 2 would give 252.
    h.drag(ImVec2(338, 400), ImVec2(250, 400), 3);
    h.frame();
    EXPECT_FLOAT_EQ(central_rect.Min.x, 250.0f);
    // A drag inside the panel body does not resize it.
    h.drag(ImVec2(100, 400), ImVec2(300, 400), 3);
    h.frame();
    EXPECT_FLOAT_EQ(central_rect.Min.x, 250.0f);
}
