/*
 * Checks what callers get back from the file dialogs without a person answering one. The first
 * test calls with_default_extension directly; the second goes through save_file_dialog with a fake
 * provider, which shows that the same rule is applied to a provider's answer. The current provider
 * is shared state, so tests swap it through a scope object.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/gui/headless.h"
#include "platform/files.h"
#include "platform/gui/file_dialog.h"

using namespace tolvane;

TEST(SaveDialog, AppendsTheFirstFiltersExtensionToANameWithout) {
    const std::vector<FileFilter> svg{{"SVG", {"svg"}}, {"All", {"*"}}};
    struct Case {
        const char* chosen;
        std::vector<FileFilter> filters;
        const char* expected;
    };
    // Only the last path component is searched for an extension: the dot in x.y does not count for
    // z, and the leading dot of .hidden begins a name. The first filter's first extension is
    // added, vsdx rather than vsd, while * or an empty list adds nothing.
    const Case cases[] = {
        {"/d/x", svg, "/d/x.svg"},
        {"/d/x.svg", svg, "/d/x.svg"},
        {"/d/x.vsdx", svg, "/d/x.vsdx"},  // a typed extension is the user's choice
        {"/d/x.y/z", svg, "/d/x.y/z.svg"},
        {"/d/.hidden", svg, "/d/.hidden.svg"},
        {"/d/x", {{"All", {"*"}}}, "/d/x"},
        {"/d/x", {}, "/d/x"},
        {"/d/図面", {{"Visio", {"vsdx", "vsd"}}}, "/d/図面.vsdx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_default_extension(path_from_utf8(c.chosen), c.filters), path_from_utf8(c.expected)) << c.chosen;
}

TEST(SaveDialog, FakeProviderIsAskedAndTheRuleAppliesToItsAnswer) {
    ui::FakeFileDialogs fake;
    // Declared after fake, so it is destroyed first, while fake still exists.
    ScopedFileDialogProvider scope(fake);
    fake.save_answers.push_back(DialogResult::choose("/tmp/out"));
    fake.save_answers.push_back(DialogResult::fail("書き込めません"));
    const SaveFileRequest request{"保存", {{"Tolvane 図面", {"tolv"}}}, "新規図面.tolv", std::nullopt};
    DialogResult first = save_file_dialog(request);
    ASSERT_TRUE(first.chosen());
    EXPECT_EQ(first.path, std::filesystem::path("/tmp/out.tolv"));
    DialogResult second = save_file_dialog(request);
    // A failure comes through with its message unchanged.
    EXPECT_EQ(second.outcome, DialogOutcome::Failed);
    EXPECT_EQ(second.error, "書き込めません");
    EXPECT_EQ(save_file_dialog(request).outcome, DialogOutcome::Cancelled);  // queue empty
    ASSERT_EQ(fake.save_requests.size(), 3u);
    EXPECT_EQ(fake.save_requests[0].default_name, "新規図面.tolv");

    fake.open_answers.push_back(DialogResult::choose("/tmp/a.vsdx"));
    EXPECT_EQ(open_file_dialog({"開く", {}, std::nullopt}).path, std::filesystem::path("/tmp/a.vsdx"));
    EXPECT_EQ(pick_folder_dialog({"フォルダー", std::nullopt}).outcome, DialogOutcome::Cancelled);
    EXPECT_EQ(fake.folder_requests.size(), 1u);
}

TEST(SaveDialog, ScopedProviderRestoresThePreviousOne) {
    ui::FakeFileDialogs outer, inner;
    ScopedFileDialogProvider a(outer);
    {
        // b ends at the inner brace, before the check that outer is back.
        ScopedFileDialogProvider b(inner);
        EXPECT_EQ(&file_dialog_provider(), &inner);
    }
    EXPECT_EQ(&file_dialog_provider(), &outer);
}

#ifndef _WIN32
TEST(NativeDialog, WithoutADisplayFailsWithAMessage) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const DialogResult r = native_file_dialogs().open_file({"開く", {{"図面", {"tolv"}}}, std::nullopt});
    EXPECT_EQ(r.outcome, DialogOutcome::Failed);
    EXPECT_FALSE(r.error.empty());
    // And the C locale stays as it was: numbers keep their decimal point.
    char buffer[16];
    // Under a locale with a decimal comma this would print 1,5.
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1.5");
}
#endif
