// The system's error texts as the messages show them: UTF-8, one line, in the user's language.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <iostream>
#include <system_error>

#include "base/utf8.h"
#include "exchange_test_util.h"
#include "model/json_format.h"
#include "platform/error_text.h"
#include "platform/files.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

void expect_one_line_of_utf8(const std::string& text) {
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(is_valid_utf8(text)) << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
}

}  // namespace

TEST(ErrorText, SystemErrorsAreOneLineOfUtf8) {
#ifdef _WIN32
    for (DWORD code : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_PATH_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED),
                       DWORD(ERROR_SHARING_VIOLATION), DWORD(ERROR_DISK_FULL)}) {
        SCOPED_TRACE(code);
        expect_one_line_of_utf8(error_text(std::error_code(static_cast<int>(code), std::system_category())));
        EXPECT_EQ(windows_error_text(code), error_text(std::error_code(static_cast<int>(code), std::system_category())));
    }
    // A code the system has no text for still gives a line.
    EXPECT_EQ(windows_error_text(0x2000FFFFu), "error " + std::to_string(0x2000FFFFu));
#endif
    for (int err : {ENOENT, EACCES, ENOSPC}) expect_one_line_of_utf8(error_text(std::error_code(err, std::generic_category())));
}

// A failed open is the message users see most: on a Japanese Windows it reads in Japanese,
// never in the ANSI code page.
TEST(ErrorText, FailedOpenNamesTheCauseInTheUsersLanguage) {
    tolvane::testing::TempDir dir;
    fs::path missing = dir / "無い図面 ★.tolv";
    Result<std::string> read = read_file_bytes(missing);
    ASSERT_FALSE(read);
    expect_one_line_of_utf8(read.error());
    Result<DiagramDocument> loaded = load_json_document(missing);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "読み込みエラー: " + read.error());
#ifdef _WIN32
    EXPECT_EQ(read.error(), windows_error_text(ERROR_FILE_NOT_FOUND));
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE) {
        EXPECT_NE(read.error().find("ファイルが見つかりません"), std::string::npos) << read.error();
    }
#else
    EXPECT_EQ(read.error(), "No such file or directory");
#endif
    // For the smoke run's log.
    std::cout << "failed open: " << loaded.error() << "\n";
}
