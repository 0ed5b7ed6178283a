// Shortcut scripts and launchers, process starting and the delayed removal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/processes.h"
#include "platform/shortcuts.h"
#include "setup_home.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// The argument splitter of Windows programs (CommandLineToArgvW rules).
std::vector<std::string> split_windows_command_line(const std::string& line) {
    std::vector<std::string> args;
    size_t i = 0, n = line.size();
    for (;;) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == n) return args;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t backslashes = 0;
            while (i < n && line[i] == '\\') ++backslashes, ++i;
            if (i < n && line[i] == '"') {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    arg += '"';
                    ++i;
                } else if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.append(backslashes, '\\');
                if (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

// PowerShell's single quotes: U+0027 and U+2018 to U+201B.
size_t single_quote_at(const std::string& s, size_t i) {
    if (s[i] == '\'') return 1;
    static const char* quotes[] = {"\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9A", "\xE2\x80\x9B"};
    for (const char* q : quotes)
        if (s.compare(i, 3, q) == 0) return 3;
    return 0;
}

// Reads the script as PowerShell would: every single-quoted literal is decoded and replaced
// by "<>" in the returned code, so a path that escaped its literal shows up in the code.
std::string split_ps_literals(const std::string& script, std::vector<std::string>& literals) {
    std::string code;
    size_t i = 0;
    while (i < script.size()) {
        size_t q = single_quote_at(script, i);
        if (!q) {
            code += script[i++];
            continue;
        }
        i += q;
        std::string lit;
        for (;;) {
            if (i >= script.size()) return code + "<unterminated>";
            size_t a = single_quote_at(script, i);
            if (!a) {
                lit += script[i++];
                continue;
            }
            size_t b = i + a < script.size() ? single_quote_at(script, i + a) : 0;
            if (!b) {
                i += a;
                break;
            }
            lit.append(script, i, a);
            i += a + b;
        }
        literals.push_back(lit);
        code += "<>";
    }
    return code;
}

}  // namespace

TEST(QuotePsLiteral, DoublesEverySingleQuoteKind) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"C:\\Program Files\\Tolvane", "C:\\Program Files\\Tolvane"},
        {"D:\\Bob's\\Tolvane", "D:\\Bob''s\\Tolvane"},
        {"a\u2018b", "a\u2018\u2018b"},
        {"a\u2019b", "a\u2019\u2019b"},
        {"a\u201Ab", "a\u201A\u201Ab"},
        {"a\u201Bb", "a\u201B\u201Bb"},
        {"''", "''''"},
        {"とるばねTools\u201C\"", "とるばねTools\u201C\""},  // double quotes of any kind pass
    };
    for (const Case& c : cases) EXPECT_EQ(quote_ps_literal(c.in), c.out) << c.in;
}

TEST(ShortcutScript, PathsStayInsideTheirLiterals) {
    const char* tricky[] = {
        "D:\\Bob's\\Tolvane",
        "C:\\x'); Remove-Item -Recurse C:\\; ('",
        "C:\\\u2019; calc; \u2018\\",
        "C:\\ends with backslash\\",
        "C:\\$(calc)\\`n\\\"q\"",
    };
    const std::string expected_code =
        "$w = New-Object -ComObject WScript.Shell; $s = $w.CreateShortcut(<>); $s.TargetPath = <>; "
        "$s.WorkingDirectory = <>; $s.Description = <>; $s.Save()";
    for (const char* dir : tricky) {
        fs::path folder = path_from_utf8(dir), link = folder / "Tolvane.lnk", target = folder / "Tolvane.exe";
        std::string script = shortcut_script(link, target, folder);
        std::vector<std::string> literals;
        EXPECT_EQ(split_ps_literals(script, literals), expected_code) << dir;
        EXPECT_EQ(literals, (std::vector<std::string>{display_path(link), display_path(target), display_path(folder),
                                                      "Tolvane"}))
            << dir;

        // The script reaches PowerShell as one argument, whatever the path holds.
        std::vector<std::string> args{"-NoProfile", "-WindowStyle", "Hidden", "-Command", script};
        std::string line = windows_command_line("powershell", args);
        std::vector<std::string> back = split_windows_command_line(line);
        ASSERT_EQ(back.size(), 6u) << line;
        EXPECT_EQ(std::vector<std::string>(back.begin() + 1, back.end()), args);
    }
}

TEST(WindowsArguments, RoundTripThroughTheSplitter) {
    std::vector<std::string> args{"", "plain", "with blank", "tab\there", "q\"uote", "trail\\", "trail blank\\",
                                  "\\\\server\\share", "a\\\\\"b", "\"", "\\"};
    std::vector<std::string> back = split_windows_command_line(windows_command_line("prog", args));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(std::vector<std::string>(back.begin() + 1, back.end()), args);
    EXPECT_EQ(windows_quote_argument("plain"), "plain");
    EXPECT_EQ(windows_quote_argument("with blank"), "\"with blank\"");
}

TEST(DelayedRemovalCommand, HoldsNoFolderText) {
    // The folder reaches cmd through its environment only; the text is the same for every folder.
    std::string command = delayed_removal_command();
    EXPECT_EQ(command.find(":\\"), std::string::npos);
    EXPECT_NE(command.find("rmdir /s /q \"%TOLVANE_REMOVE_DIR%\""), std::string::npos);
}

#ifndef _WIN32
// Linux only by nature: the launcher is the Linux shortcut and holds Linux paths.
TEST(DesktopLauncher, QuotesExecAndEscapesValues) {
    std::string text = desktop_launcher("/opt/My $Apps/100%/a\"b\\c`d/Tolvane", "/opt/My $Apps");
    EXPECT_NE(text.find("\nExec=\"/opt/My \\\\$Apps/100%%/a\\\\\"b\\\\\\\\c\\\\`d/Tolvane\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=/opt/My $Apps\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    EXPECT_NE(text.find("\nName=Tolvane\n"), std::string::npos);
}

#endif

TEST(DisplayPath, UsesTheSystemsSeparatorsAndReplacesWhatIsNotText) {
#ifdef _WIN32
    EXPECT_EQ(display_path(path_from_utf8("C:/tmp/図面")), "C:\\tmp\\図面");
    // A lone surrogate cannot be written as UTF-8.
    EXPECT_EQ(display_path(fs::path(std::wstring(L"C:\\a") + wchar_t(0xD800) + L"b")), "C:\\a\xEF\xBF\xBD" "b");
#else
    EXPECT_EQ(display_path("/tmp/図面"), "/tmp/図面");
    EXPECT_EQ(display_path("/tmp/a\xFF" "b"), "/tmp/a\xEF\xBF\xBD" "b");
    EXPECT_EQ(display_path("/tmp/\xE3\x81"), "/tmp/\xEF\xBF\xBD\xEF\xBF\xBD");
#endif
}

TEST(Processes, WaitedRunGivesTheExitStatus) {
#ifdef _WIN32
    const char* root = std::getenv("SystemRoot");
    ASSERT_TRUE(root);
    Result<int> run = run_process_waited(fs::path(root) / "System32" / "cmd.exe", {"/C", "exit 3"});
    const fs::path missing_program = "C:\\nonexistent\\program.exe";
#else
    Result<int> run = run_process_waited("/bin/sh", {"-c", "exit \"$1\"", "sh", "3"});
    const fs::path missing_program = "/nonexistent/program";
#endif
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(*run, 3);
    Result<int> missing = run_process_waited(missing_program, {});
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
    EXPECT_FALSE(start_process_detached(missing_program, {}));
}

TEST(Processes, OwnProgramPathIsThisTest) {
    std::optional<fs::path> own = own_program_path();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->stem(), "tolvane_setup_tests");
}

class DelayedRemoval : public setup_test::TemporaryHome {};

TEST_F(DelayedRemoval, WaitsForThisProgramsEndAndRunsNothingFromTheFoldersName) {
#ifdef _WIN32
    // cmd would read & ( ) ^ as code outside quotes and expand % and !; outside them it would make
    // the folder in its working folder (the system folder) or in this program's. (Wine's cmd, unlike
    // Windows', expands what a variable held once more: no defined variable is named here.)
    fs::path pwned = fs::current_path() / "tolvane_pwned";
    fs::path dir = root / path_from_utf8("Tolvane & mkdir tolvane_pwned & (x) ^ %TOLVANE_NOT_SET% !TOLVANE_NOT_SET! 100% 図面");
#else
    fs::path pwned = root / "pwned";
    fs::path dir = root / ("Tolvane \"$(touch " + pwned.string() + ")\"; touch " + pwned.string() + "; '");
#endif
    write(dir / "sub" / "Tolvane", "x");
    ASSERT_TRUE(remove_folder_later(dir));
    // Far longer than a fixed wait: the removal waits for this program to end.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(fs::exists(dir / "sub" / "Tolvane")) << "removed while this program runs";
    release_delayed_removals();
    for (int i = 0; i < 100 && fs::exists(dir); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(fs::exists(pwned));
}

class Shortcut : public setup_test::TemporaryHome {};

// PowerShell can end without having written the link (a script that failed inside, or Wine's
// stand-in); only a link file that is there counts as made.
TEST_F(Shortcut, LinkThatWasNotWrittenIsAFailure) {
    const fs::path target = root / "Tolvane" / "Tolvane.exe";
    write(target, "editor");
    const fs::path link = root / "no such folder" / "Tolvane.lnk";
    EXPECT_FALSE(create_shortcut(link, target, target.parent_path()));
    EXPECT_FALSE(fs::exists(link));
}
