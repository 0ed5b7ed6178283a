// The install routine against a temporary home, and the texts it carries.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "carried_data.h"
#include "installer_app.h"
#include "platform/processes.h"
#include "setup_home.h"
#include "setup_places.h"
#ifdef TOLVANE_EDITOR_FILE
#include "editor_payload.h"
#endif

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Windows has no executable bit: any .exe file starts.
bool executable(const fs::path& p) {
#ifdef _WIN32
    return fs::is_regular_file(p);
#else
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat st {};
    // A missing file counts as not executable. Only the owner's execute bit is looked at.
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
#endif
}

// Sets up an InstallerApp as if it had been started from a download folder, with the uninstaller
// lying beside it and the other files carried in memory. Tests change single fields and then call
// run_install().
class Install : public setup_test::TemporaryHome {
protected:
    void SetUp() override {
        // Has to come first: root, config, data and desktop are empty paths until the base has
        // run.
        TemporaryHome::SetUp();
        installer_dir = root / "downloads";
        // run_install() takes the uninstaller from the folder that holds own_program, so this file
        // must lie there to be copied.
        write(installer_dir / uninstaller_file_name(), "UNINSTALLER");
        // The space in "Programs Dir" makes every default install also a test of quoting in the
        // shortcuts.
        app.install_dir = path_to_utf8(root / "Programs Dir" / "Tolvane");
        app.carried = {editor, carried_readme(), carried_reset_batch()};
        // Only the folder part matters to these tests; no file of this name is created.
        app.own_program = installer_dir / "Tolvane_Installer";
#ifdef _WIN32
        start_link = config / "Microsoft" / "Windows" / "Start Menu" / "Programs" / path_from_utf8("とるばねTools") /
                     "Tolvane.lnk";
#else
        start_link = data / "applications" / path_from_utf8("とるばねTools") / "Tolvane.desktop";
#endif
        desktop_link = desktop / shortcut_file_name();
    }
    // Computed on each call, so it follows a test that changes install_dir. It does not trim
    // blanks as the install does.
    fs::path dir() const { return path_from_utf8(app.install_dir); }

    // The explicit length of 17 keeps the zero byte and what follows; a plain C string would end
    // after 11 bytes. The literal is split after \x7F because the E of ELF would otherwise be read
    // as another hex digit.
    std::string editor = std::string("\x7F" "ELF editor\0bytes", 17);
    InstallerApp app;
    fs::path installer_dir, start_link, desktop_link;
};

}  // namespace

TEST_F(Install, WritesEverythingAndLogsEachStep) {
    app.install_dir = "  \t" + app.install_dir + " \u3000";  // blanks around the typed text are dropped
    app.run_install();
    // Built from root and not from dir(), which would still contain the blanks added above.
    fs::path d = root / "Programs Dir" / "Tolvane", exe = d / program_file_name();
    // The log is compared as a whole, so the order of the lines counts too: program, uninstaller,
    // start menu, desktop.
    std::vector<std::string> expected{
        "✓ アプリ本体を展開しました: " + display_path(exe),
        "✓ アンインストーラー (Tolvane_Uninstaller.exe) を配置しました。",
    };
#ifdef _WIN32
    // A shortcut counts only when PowerShell wrote its file (under Wine it writes none).
    if (fs::exists(start_link)) expected.push_back("✓ スタートメニュー「とるばねTools」にショートカットを作成しました。");
    if (fs::exists(desktop_link)) expected.push_back("✓ デスクトップにショートカットを作成しました。");
#else
    expected.push_back("✓ スタートメニュー「とるばねTools」にショートカットを作成しました。");
    expected.push_back("✓ デスクトップにショートカットを作成しました。");
    for (const fs::path& link : {start_link, desktop_link}) {
        std::string text = read(link);
        // The program path is quoted in Exec because it contains a space, while Path below takes
        // the folder without quotes.
        EXPECT_NE(text.find("\nExec=\"" + exe.string() + "\"\n"), std::string::npos) << link;
        EXPECT_NE(text.find("\nPath=" + d.string() + "\n"), std::string::npos) << link;
        EXPECT_TRUE(executable(link));
    }
#endif
    EXPECT_EQ(app.log, expected);
    EXPECT_TRUE(app.finished);
    EXPECT_EQ(app.installed_exe, exe);
    EXPECT_EQ(read(exe), editor);
    EXPECT_TRUE(executable(exe));
    EXPECT_EQ(read(d / "Readme.txt"), carried_readme());
    EXPECT_EQ(read(d / "uninstall_reset.bat"), carried_reset_batch());
    EXPECT_EQ(read(d / uninstaller_file_name()), "UNINSTALLER");
    EXPECT_TRUE(executable(d / uninstaller_file_name()));
    // Exactly the four files checked above, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 4);
}

#ifdef _WIN32
// A link left by an earlier install is not the one this run made: only a rewritten link counts
// (under Wine, whose PowerShell writes none, neither does).
TEST_F(Install, OldLinkIsNotCountedAsMade) {
    // Both links exist before the install, so their mere existence says nothing about this run;
    // only changed content does.
    write(start_link, "old link");
    write(desktop_link, "old link");
    app.run_install();
    auto listed = [&](const char* line) { return std::find(app.log.begin(), app.log.end(), line) != app.log.end(); };
    // Compares two truth values: the line must be present exactly when the link was rewritten, so
    // the test holds with and without a working PowerShell.
    EXPECT_EQ(listed("✓ スタートメニュー「とるばねTools」にショートカットを作成しました。"), read(start_link) != "old link");
    EXPECT_EQ(listed("✓ デスクトップにショートカットを作成しました。"), read(desktop_link) != "old link");
}
#endif

// Every file goes through the system's wide paths: a folder named in Japanese keeps its name.
TEST_F(Install, FolderWithJapaneseCharactersInItsName) {
    const fs::path d = root / path_from_utf8("髙﨑㈱ ツール★") / "Tolvane";
    app.install_dir = path_to_utf8(d);
    app.run_install();
    // ASSERT, because the next line reads the first entry of the log.
    ASSERT_FALSE(app.log.empty());
    EXPECT_EQ(app.log[0], "✓ アプリ本体を展開しました: " + display_path(d / program_file_name()));
    EXPECT_EQ(read(d / program_file_name()), editor);
    EXPECT_EQ(read(d / "Readme.txt"), carried_readme());
    EXPECT_EQ(read(d / uninstaller_file_name()), "UNINSTALLER");
}

#ifdef TOLVANE_EDITOR_FILE
TEST_F(Install, ProgramFileIsTheBuiltEditorByteForByte) {
    app.carried.editor = editor_payload();
    app.run_install();
    std::string built = read(TOLVANE_EDITOR_FILE);
    // Rules out a false match: if neither file could be read, both sides would be the 12
    // characters of "<unreadable>" and compare equal.
    ASSERT_GT(built.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binaries.
    EXPECT_TRUE(read(*app.installed_exe) == built);
}
#endif

TEST_F(Install, ReplacesAnEarlierInstall) {
    // write() also creates the install folder, so the install meets both an existing folder and
    // existing files.
    write(dir() / program_file_name(), "old editor");
    write(dir() / "Readme.txt", "old readme");
    app.run_install();
    EXPECT_EQ(read(dir() / program_file_name()), editor);
    EXPECT_EQ(read(dir() / "Readme.txt"), carried_readme());
}

TEST_F(Install, FolderThatCannotBeCreatedFallsBackToTheUserArea) {
    // A regular file as the parent makes creating the folder fail whatever rights the test runs
    // with, which a read-only folder would not do for root.
    write(root / "a file", "x");
    app.install_dir = path_to_utf8(root / "a file" / "Tolvane");
    app.run_install();
    fs::path user = data / "Programs" / "Tolvane";
    ASSERT_GE(app.log.size(), 2u);
    // The notice about the other folder comes before the program line, and installed_exe then
    // names the file in the user area.
    EXPECT_EQ(app.log[0], "ℹ 管理者権限不要のユーザー領域へインストールします: " + display_path(user));
    EXPECT_EQ(app.log[1], "✓ アプリ本体を展開しました: " + display_path(user / program_file_name()));
    EXPECT_EQ(read(user / program_file_name()), editor);
    EXPECT_EQ(app.installed_exe, user / program_file_name());
}

TEST_F(Install, ProgramFileThatCannotBeWrittenStopsWithOneLine) {
    // The install folder itself can be used, so there is no fallback to the user area, and the
    // failure comes from writing the program file.
    fs::create_directories(dir() / program_file_name() / "occupied");  // a folder where the program file goes
    app.run_install();
    ASSERT_EQ(app.log.size(), 1u);
    EXPECT_EQ(app.log[0].rfind("❌ ファイル書き込みエラー: ", 0), 0u) << app.log[0];
    // Longer than its fixed beginning, so the line also carries a reason. The wording of the
    // reason is left open because it depends on the system.
    EXPECT_GT(app.log[0].size(), std::string("❌ ファイル書き込みエラー: ").size());
    // finished means that the run has ended, not that it succeeded; the empty installed_exe tells
    // the two apart.
    EXPECT_TRUE(app.finished);
    EXPECT_FALSE(app.installed_exe);
    // The program file is written first and its failure ends the run, so none of the later files
    // or links may appear.
    EXPECT_FALSE(fs::exists(dir() / "Readme.txt"));
    EXPECT_FALSE(fs::exists(dir() / uninstaller_file_name()));
    EXPECT_FALSE(fs::exists(start_link));
    EXPECT_FALSE(fs::exists(desktop_link));
}

TEST_F(Install, OptionsOffAndNoUninstallerBesideGiveOnlyTheProgramLine) {
    app.create_start_menu_shortcut = false;
    app.create_desktop_shortcut = false;
    fs::remove(installer_dir / uninstaller_file_name());
    app.run_install();
    // A missing uninstaller is passed over without a line of its own. The readme and the batch
    // file are not reported in any case.
    EXPECT_EQ(app.log, std::vector<std::string>{"✓ アプリ本体を展開しました: " + display_path(dir() / program_file_name())});
    EXPECT_FALSE(fs::exists(start_link));
    // With the option off not even the shortcut's group folder is made.
    EXPECT_FALSE(fs::exists(start_link.parent_path()));
    EXPECT_FALSE(fs::exists(desktop_link));
}

#ifndef _WIN32
// The program started here is a shell script that marks its start; under Wine the smoke run
// starts the installed editor instead.
TEST_F(Install, LaunchStartsTheInstalledProgramOnlyWhenAsked) {
    // $0 is the path the script was started by, so the mark appears beside the installed program.
    // The quotes are needed for the space in the folder name.
    app.carried.editor = "#!/bin/sh\ntouch \"$0.started\"\n";
    app.launch_after_install = false;
    app.run_install();
    // First case: a program is installed, but launching is switched off.
    app.launch_installed();
    app.launch_after_install = true;
    // Second case: launching is switched on, but there is no program to start.
    app.installed_exe.reset();  // as after a failed write
    app.launch_installed();
    // A script started by mistake runs in its own process and needs time to leave its mark, so an
    // immediate check could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(dir() / "Tolvane.started"));

    // Installing again sets installed_exe, and now both conditions for a launch hold.
    app.run_install();
    app.launch_installed();
    // Looks every 100 ms for at most 5 seconds, so a quick start ends the wait early and a slow
    // machine does not fail the test.
    for (int i = 0; i < 50 && !fs::exists(dir() / "Tolvane.started"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(fs::exists(dir() / "Tolvane.started"));
}
#endif

namespace {

// Treats `end` as a terminator: "a\nb\n" gives two lines and no empty third one, while text after
// the last terminator counts as a line. The line counts in the tests below rely on this.
std::vector<std::string> split_lines(std::string_view text, std::string_view end) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find(end, start)) != std::string_view::npos; start = at + end.size())
        lines.emplace_back(text.substr(start, at - start));
    if (start != text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

enum class Encoding { Utf8, Cp932 };

// The bytes as UTF-8 text; nothing when they are not valid in `from`.
std::optional<std::string> decode(std::string_view bytes, Encoding from) {
    // Handled ahead because MultiByteToWideChar() reports a length of zero as an error, which
    // would look like invalid text.
    if (bytes.empty()) return std::string();
#ifdef _WIN32
    const UINT page = from == Encoding::Utf8 ? CP_UTF8 : 932;
    // The first call only measures. MB_ERR_INVALID_CHARS makes bad bytes fail here instead of
    // being replaced, which is what lets decode() act as a validity check.
    const int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
#else
    // Converting UTF-8 to UTF-8 is not idle: iconv() still rejects malformed sequences on the way.
    iconv_t cd = iconv_open("UTF-8", from == Encoding::Utf8 ? "UTF-8" : "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // The input is copied because iconv() takes a non-const pointer. A CP932 character of one or
    // two bytes needs at most three in UTF-8, so four times the size plus 16 cannot run out.
    std::string in(bytes), out(bytes.size() * 4 + 16, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // iconv() returns -1 for an invalid or cut-off sequence; any input left unread also counts as
    // a failure.
    if (r == static_cast<size_t>(-1) || il != 0) return std::nullopt;
    // iconv() has reduced `ol` to the unused room, so the difference is the number of bytes
    // written.
    out.resize(out.size() - ol);
    return out;
#endif
}

}  // namespace

TEST(CarriedTexts, ReadmeIsUtf8WithLfAnd48Lines) {
    std::string_view readme = carried_readme();
    // ASSERT, because back() on an empty view further down would be undefined.
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(readme.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(readme.find('\r'), std::string_view::npos);
    EXPECT_EQ(readme.back(), '\n');
    EXPECT_TRUE(decode(readme, Encoding::Utf8));
    std::vector<std::string> lines = split_lines(readme, "\n");
    // The count is asserted before single lines are indexed; lines[47] is the last of the 48.
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[0], std::string(70, '='));
    EXPECT_EQ(lines[1], "  Tolvane Ver 1.0.0 - 配布用パッケージ Readme");
    EXPECT_EQ(lines[47], std::string(70, '='));
}

TEST(CarriedTexts, BatchFileIsCp932WithCrlfAnd28Lines) {
    std::string_view batch = carried_reset_batch();
    // substr() throws when its start lies beyond the end, so a shorter text must stop the test
    // here.
    ASSERT_GE(batch.size(), 2u);
    EXPECT_EQ(batch.substr(batch.size() - 2), "\r\n");
    std::vector<std::string> lines = split_lines(batch, "\r\n");
    ASSERT_EQ(lines.size(), 28u);
    // The text was split at "\r\n" pairs, so a CR or LF still inside a line would be a lone one
    // and mean mixed line endings.
    for (const std::string& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
    EXPECT_EQ(lines[0], "@echo off");
    EXPECT_EQ(lines[1], "chcp 932 > nul");
    EXPECT_EQ(lines[27], "pause");

    // The expected texts below are UTF-8, so the batch file is converted first; searching its raw
    // bytes would miss the Japanese parts.
    std::optional<std::string> text = decode(batch, Encoding::Cp932);
    ASSERT_TRUE(text) << "not valid CP932";
    EXPECT_NE(text->find("echo   Tolvane 設定リセット・アンインストールツール\r\n"), std::string::npos);
    // The same group folder and link name that the fixture expects for the start menu link on
    // Windows, so the two must change together.
    EXPECT_NE(text->find("\\Start Menu\\Programs\\とるばねTools\\Tolvane.lnk"), std::string::npos);
    EXPECT_NE(text->find("echo 処理が完了しました！\r\n"), std::string::npos);
    // The message shows the folder's name as written; an expanded profile path with "&" in it
    // would run the rest of the echo line as a command.
    EXPECT_NE(text->find("echo [1] 設定ファイル (%%APPDATA%%\\Tolvane) をリセットしています...\r\n"), std::string::npos);
    // Japanese text really is in double-byte form, not left as UTF-8.
    EXPECT_FALSE(decode(batch, Encoding::Utf8));
}
