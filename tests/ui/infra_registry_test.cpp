/*
 * Checks that widgets can be found by their visible label alone, or by the full label with its ##
 * suffix when two look the same.
 */
#include <gtest/gtest.h>

#include "app/gui/headless.h"
#include "app/gui/ui.h"

using namespace tolvane;

TEST(WidgetRegistry, ClickByLabelIgnoresIdSuffix) {
    int a = 0, b = 0;
    ui::HeadlessHarness h([&] {
        ui::begin_window("win");
        if (ui::button("保存##first")) ++a;
        if (ui::button("保存##second")) ++b;
        ui::end_window();
    });
    h.frame();
    EXPECT_EQ(ui::find_widgets("保存").size(), 2u);
    ASSERT_TRUE(h.click("保存##second"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Both buttons match; the first one drawn gets the click.
    ASSERT_TRUE(h.click("保存"));
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(h.click("missing"));
}
