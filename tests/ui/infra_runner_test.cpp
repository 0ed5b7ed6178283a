#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/window_runner.h"

using namespace tolvane;

#ifndef _WIN32
TEST(WindowRunner, WithoutADisplayFailsBeforeTheFactoryRuns) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    bool factory_called = false;
    WindowOptions options;
    options.app_name = "Tolvane";
    options.title = "Tolvane";
    const Status s = run_window(options, [&](CreationContext&) -> std::unique_ptr<WindowApp> {
        factory_called = true;
        return nullptr;
    });
    EXPECT_FALSE(s.is_ok());
    EXPECT_FALSE(s.error().empty());
    EXPECT_FALSE(factory_called);
}
#endif

TEST(Viewport, TitleChangeIsReportedOnlyWhenTheTextChanges) {
    Viewport v;
    v.begin_frame(false);
    v.set_title("Tolvane - 図面");
    EXPECT_TRUE(v.title_changed());
    v.begin_frame(true);
    v.set_title("Tolvane - 図面");
    EXPECT_FALSE(v.title_changed());
    EXPECT_TRUE(v.close_requested());
    v.cancel_close();
    EXPECT_TRUE(v.close_cancelled());
    v.begin_frame(false);
    EXPECT_FALSE(v.close_cancelled());
    EXPECT_FALSE(v.close_requested());
}
