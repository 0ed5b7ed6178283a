// The install routine against a temporary home, and the texts it carries.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "carried_data.h"
#include "installer_app.h"
#include "setup_home.h"
#ifdef TOLVANE_EDITOR_FILE
#include "editor_payload.h"
#endif

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

bool executable(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

class Install : public setup_test::TemporaryHome {
protected:
    void SetUp() override {
        TemporaryHome::SetUp();
        installer_dir = root / "downloads";
        write(installer_dir / "Tolvane_Uninstaller", "UNINSTALLER");
        app.install_dir = (root / "Programs Dir" / "Tolvane").string();
        app.carried = {editor, carried_readme(), carried_reset_batch()};
        app.own_program = installer_dir / "Tolvane_Installer";
        start_link = data / "applications" / "とるばねTools" / "Tolvane.desktop";
        desktop_link = desktop / "Tolvane.desktop";
    }
    fs::path dir() const { return path_from_utf8(app.install_dir); }

    std::string editor = std::string("\x7F" "ELF editor\0bytes", 17);
    InstallerApp app;
    fs::path installer_dir, start_link, desktop_link;
};

}  // namespace

TEST_F(Install, WritesEverythingAndLogsEachStep) {
    app.install_dir = "  \t" + app.install_dir + " \u3000";  // blanks around the typed text are dropped
    app.run_install();
    fs::path d = root / "Programs Dir" / "Tolvane", exe = d / "Tolvane";
    EXPECT_EQ(app.log, (std::vector<std::string>{
                           "✓ アプリ本体を展開しました: " + exe.string(),
                           "✓ アンインストーラー (Tolvane_Uninstaller.exe) を配置しました。",
                           "✓ スタートメニュー「とるばねTools」にショートカットを作成しました。",
                           "✓ デスクトップにショートカットを作成しました。",
                       }));
    EXPECT_TRUE(app.finished);
    EXPECT_EQ(app.installed_exe, exe);
    EXPECT_EQ(read(exe), editor);
    EXPECT_TRUE(executable(exe));
    EXPECT_EQ(read(d / "Readme.txt"), carried_readme());
    EXPECT_EQ(read(d / "uninstall_reset.bat"), carried_reset_batch());
    EXPECT_EQ(read(d / "Tolvane_Uninstaller"), "UNINSTALLER");
    EXPECT_TRUE(executable(d / "Tolvane_Uninstaller"));
    for (const fs::path& link : {start_link, desktop_link}) {
        std::string text = read(link);
        EXPECT_NE(text.find("\nExec=\"" + exe.string() + "\"\n"), std::string::npos) << link;
        EXPECT_NE(text.find("\nPath=" + d.string() + "\n"), std::string::npos) << link;
        EXPECT_TRUE(executable(link));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 4);
}

#ifdef TOLVANE_EDITOR_FILE
TEST_F(Install, ProgramFileIsTheBuiltEditorByteForByte) {
    app.carried.editor = editor_payload();
    app.run_install();
    std::string built = read(TOLVANE_EDITOR_FILE);
    ASSERT_GT(built.size(), 1000u);
    EXPECT_TRUE(read(*app.installed_exe) == built);
}
#endif

TEST_F(Install, ReplacesAnEarlierInstall) {
    write(dir() / "Tolvane", "old editor");
    write(dir() / "Readme.txt", "old readme");
    app.run_install();
    EXPECT_EQ(read(dir() / "Tolvane"), editor);
    EXPECT_EQ(read(dir() / "Readme.txt"), carried_readme());
}

TEST_F(Install, FolderThatCannotBeCreatedFallsBackToTheUserArea) {
    write(root / "a file", "x");
    app.install_dir = (root / "a file" / "Tolvane").string();
    app.run_install();
    fs::path user = data / "Programs" / "Tolvane";
    ASSERT_GE(app.log.size(), 2u);
    EXPECT_EQ(app.log[0], "ℹ 管理者権限不要のユーザー領域へインストールします: " + user.string());
    EXPECT_EQ(app.log[1], "✓ アプリ本体を展開しました: " + (user / "Tolvane").string());
    EXPECT_EQ(read(user / "Tolvane"), editor);
    EXPECT_EQ(app.installed_exe, user / "Tolvane");
}

TEST_F(Install, ProgramFileThatCannotBeWrittenStopsWithOneLine) {
    fs::create_directories(dir() / "Tolvane" / "occupied");  // a folder where the program file goes
    app.run_install();
    ASSERT_EQ(app.log.size(), 1u);
    EXPECT_EQ(app.log[0].rfind("❌ ファイル書き込みエラー: ", 0), 0u) << app.log[0];
    EXPECT_GT(app.log[0].size(), std::string("❌ ファイル書き込みエラー: ").size());
    EXPECT_TRUE(app.finished);
    EXPECT_FALSE(app.installed_exe);
    EXPECT_FALSE(fs::exists(dir() / "Readme.txt"));
    EXPECT_FALSE(fs::exists(dir() / "Tolvane_Uninstaller"));
    EXPECT_FALSE(fs::exists(start_link));
    EXPECT_FALSE(fs::exists(desktop_link));
}

TEST_F(Install, OptionsOffAndNoUninstallerBesideGiveOnlyTheProgramLine) {
    app.create_start_menu_shortcut = false;
    app.create_desktop_shortcut = false;
    fs::remove(installer_dir / "Tolvane_Uninstaller");
    app.run_install();
    EXPECT_EQ(app.log, std::vector<std::string>{"✓ アプリ本体を展開しました: " + (dir() / "Tolvane").string()});
    EXPECT_FALSE(fs::exists(start_link));
    EXPECT_FALSE(fs::exists(start_link.parent_path()));
    EXPECT_FALSE(fs::exists(desktop_link));
}

TEST_F(Install, LaunchStartsTheInstalledProgramOnlyWhenAsked) {
    app.carried.editor = "#!/bin/sh\ntouch \"$0.started\"\n";
    app.launch_after_install = false;
    app.run_install();
    app.launch_installed();
    app.launch_after_install = true;
    app.installed_exe.reset();  // as after a failed write
    app.launch_installed();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(dir() / "Tolvane.started"));

    app.run_install();
    app.launch_installed();
    for (int i = 0; i < 50 && !fs::exists(dir() / "Tolvane.started"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(fs::exists(dir() / "Tolvane.started"));
}

namespace {

std::vector<std::string> split_lines(std::string_view text, std::string_view end) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find(end, start)) != std::string_view::npos; start = at + end.size())
        lines.emplace_back(text.substr(start, at - start));
    if (start != text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// Decodes with glibc's iconv; nothing when the bytes are not valid in `from`.
std::optional<std::string> convert(std::string_view bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(bytes), out(bytes.size() * 4 + 16, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || il != 0) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
}

}  // namespace

TEST(CarriedTexts, ReadmeIsUtf8WithLfAnd48Lines) {
    std::string_view readme = carried_readme();
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(readme.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(readme.find('\r'), std::string_view::npos);
    EXPECT_EQ(readme.back(), '\n');
    EXPECT_TRUE(convert(readme, "UTF-8", "UTF-16LE"));
    std::vector<std::string> lines = split_lines(readme, "\n");
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[0], std::string(70, '='));
    EXPECT_EQ(lines[1], "  Tolvane Ver 1.0.0 - 配布用パッケージ Readme");
    EXPECT_EQ(lines[47], std::string(70, '='));
}

TEST(CarriedTexts, BatchFileIsCp932WithCrlfAnd28Lines) {
    std::string_view batch = carried_reset_batch();
    ASSERT_GE(batch.size(), 2u);
    EXPECT_EQ(batch.substr(batch.size() - 2), "\r\n");
    std::vector<std::string> lines = split_lines(batch, "\r\n");
    ASSERT_EQ(lines.size(), 28u);
    for (const std::string& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
    EXPECT_EQ(lines[0], "@echo off");
    EXPECT_EQ(lines[1], "chcp 932 > nul");
    EXPECT_EQ(lines[27], "pause");

    std::optional<std::string> text = convert(batch, "CP932", "UTF-8");
    ASSERT_TRUE(text) << "not valid CP932";
    EXPECT_NE(text->find("echo   Tolvane 設定リセット・アンインストールツール\r\n"), std::string::npos);
    EXPECT_NE(text->find("\\Start Menu\\Programs\\とるばねTools\\Tolvane.lnk"), std::string::npos);
    EXPECT_NE(text->find("echo 処理が完了しました！\r\n"), std::string::npos);
    // The message shows the folder's name as written; an expanded profile path with "&" in it
    // would run the rest of the echo line as a command.
    EXPECT_NE(text->find("echo [1] 設定ファイル (%%APPDATA%%\\Tolvane) をリセットしています...\r\n"), std::string::npos);
    // Japanese text really is in double-byte form, not left as UTF-8.
    EXPECT_FALSE(convert(batch, "UTF-8", "UTF-16LE"));
}
