/*
 * Exercises configuration lookup, loading, saving and the recent-files list against real files in
 * a temporary tree. The fixture redirects the known folders before each test and deletes the tree
 * afterwards, so a test begins without a configuration file. Tests either write raw text and check
 * what load_config() makes of it, or save an AppConfig and compare the bytes or the reloaded
 * value. The folder overrides, the current folder and the environment belong to the whole process,
 * so a test that changes one of the latter two puts it back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "../test_folders.h"
#include "model/settings.h"
#include "platform/files.h"
#include "platform/known_folders.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// The exact bytes of a saved default configuration, with no newline after the last brace.
// AnyFailureGivesAllDefaults cuts and replaces parts of this text by fixed lengths, so a change in
// spelling or indentation must be carried over there.
constexpr std::string_view kDefaults = R"({
  "theme": "VisioClassicLight",
  "grid_visibility": "Visible",
  "snap_mode": "Enabled",
  "ruler_visibility": "Visible",
  "grid_size": 20.0,
  "wizard_startup": "ShowOnStartup",
  "recent_files": []
})";

#ifndef _WIN32
// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied because a later setenv() may invalidate the pointer that getenv()
        // returned.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        // A variable that was absent is removed again, since an empty value would be a different
        // state from none.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
#endif

}  // namespace

// Points the roaming folder at a temporary folder so the user's settings are never touched.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        root = test::fresh_test_folder("tolvane_settings");
        folders = std::make_unique<test::ScopedKnownFolders>(root / "config", root / "local", root / "desktop");
    }
    void TearDown() override {
        // The override goes before the folder it points into is deleted.
        folders.reset();
        std::error_code ec;
        // The error_code form keeps a failed cleanup from throwing out of TearDown().
        fs::remove_all(root, ec);
    }

    fs::path folder() const { return root / "config" / "Tolvane"; }
    // Built from root and not from config_path(), so it can serve as the expected value for that
    // function.
    fs::path file() const { return folder() / "config.json"; }
    void write(std::string_view text) {
        fs::create_directories(folder());
        // Binary mode keeps "\n" from becoming "\r\n" on Windows. The unnamed stream closes at the
        // end of the statement, so the bytes are on disk before load_config() runs.
        std::ofstream(file(), std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::string read() const { return read_file_bytes(file()).value(); }

    fs::path root;
    std::unique_ptr<test::ScopedKnownFolders> folders;
};

TEST_F(Settings, PathUnderTheRoamingFolderIsCreatedOnDemand) {
    EXPECT_EQ(config_path(), file());
    // Depends on the call in the line above: config_path() itself makes the folder, as write() was
    // not used here.
    EXPECT_TRUE(fs::is_directory(folder()));
}

// Users' names put Japanese into the roaming folder's path; the file is found and written there.
TEST_F(Settings, RoamingFolderWithJapaneseCharactersInItsPath) {
    const fs::path roaming = root / path_from_utf8("髙﨑 ※★ユーザー") / "AppData";
    override_known_folder(KnownFolder::RoamingAppData, roaming);
    EXPECT_EQ(config_path(), roaming / "Tolvane" / "config.json");
    AppConfig c;
    c.theme = AppTheme::SakuraPinkPelune;
    // No save_config() is needed: adding the path stores the whole configuration, including the
    // theme set just before.
    add_recent_file(c, "C:\\図面\\㈱計画 ℃.vsdx");
    EXPECT_TRUE(fs::is_regular_file(roaming / "Tolvane" / "config.json"));
    EXPECT_EQ(load_config(), c);
}

TEST_F(Settings, WithoutTheRoamingFolderTheFileLivesInTheCurrentFolder) {
    override_known_folder(KnownFolder::RoamingAppData, std::nullopt);
    // The fallback path is relative, so the current folder decides where the file lands. It is
    // switched to root to catch the file there.
    fs::path old = fs::current_path();
    fs::current_path(root);
    EXPECT_EQ(config_path(), fs::path("tolvane_config.json"));
    AppConfig c;
    c.theme = AppTheme::VisioDarkMode;
    save_config(c);
    EXPECT_EQ(load_config(), c);
    EXPECT_TRUE(fs::exists(root / "tolvane_config.json"));
    // Must run before TearDown() deletes root, as Windows refuses to remove a folder that is some
    // process's current one. The checks above are EXPECT and not ASSERT, so a failed one still
    // reaches this line.
    fs::current_path(old);
}

#ifndef _WIN32
// Linux only by nature: there the roaming folder is the XDG configuration folder.
TEST_F(Settings, OnLinuxTheRoamingFolderIsTheXdgConfigurationFolder) {
    // Without the overrides config_path() has to work from the environment. TearDown() resets the
    // pointer again, which does nothing on an empty one.
    folders.reset();
    // Both guards come before the first setenv(), so they hold the values from before the test.
    EnvGuard home{"HOME"}, xdg{"XDG_CONFIG_HOME"};
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    EXPECT_EQ(config_path(), file());

    ::unsetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME gone the path is built from HOME plus ".config", and the folders are
    // again created by the call.
    EXPECT_EQ(config_path(), root / "home" / ".config" / "Tolvane" / "config.json");
    EXPECT_TRUE(fs::is_directory(root / "home" / ".config" / "Tolvane"));

    ::unsetenv("HOME");
    // With neither variable set the same relative name results as when the roaming folder is
    // overridden with nothing.
    EXPECT_EQ(config_path(), fs::path("tolvane_config.json"));
}
#endif

TEST_F(Settings, MissingFileGivesDefaultsAndOnlyTheEmptyFolder) {
    EXPECT_EQ(load_config(), AppConfig{});
    EXPECT_TRUE(fs::is_directory(folder()));
    // Loading creates the folder but does not write a defaults file into it.
    EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(Settings, DefaultsAreWrittenByteForByte) {
    save_config(AppConfig{});
    EXPECT_EQ(read(), kDefaults);
    // The saved file and the returned text match the same constant, so saving adds neither a byte
    // order mark nor a final newline.
    EXPECT_EQ(config_to_json(AppConfig{}), kDefaults);
}

TEST_F(Settings, AnyFailureGivesAllDefaults) {
    std::string changed_theme(kDefaults);
    // The theme differs from the default, so a load that kept the good settings and replaced only
    // the bad one would be noticed.
    changed_theme.replace(changed_theme.find("VisioClassicLight"), 17, "VisioDarkMode");
    std::string without_grid = changed_theme;
    // 21 characters are the whole line with its indentation and newline, so the rest is still
    // valid JSON that merely lacks one member.
    without_grid.erase(without_grid.find("  \"grid_size\": 20.0,\n"), 21);
    std::string misspelt = changed_theme;
    // The 9 characters include the quotes. Only snap_mode has this value, so one setting is
    // misspelt and nothing else changes.
    misspelt.replace(misspelt.find("\"Enabled\""), 9, "\"enabled\"");
    const std::pair<const char*, std::string> cases[] = {
        {"missing grid_size", without_grid},
        {"misspelt value", misspelt},
        {"unknown theme", std::string(R"(["Dark","Visible","Enabled","Visible",20,"ShowOnStartup",[]])")},
        {"not JSON", "theme=dark"},
        {"empty", ""},
        {"not UTF-8", "[\"VisioDarkMode\",\"Visible\",\"Enabled\",\"Visible\",20,\"ShowOnStartup\",[\"C:\\\\\xe9.tolv\"]]"},
        {"trailing text", changed_theme + "\n{}"},
        {"recent file not a string", std::string(R"(["VisioDarkMode","Visible","Enabled","Visible",20,"ShowOnStartup",[1]])")},
    };
    for (const auto& [name, text] : cases) {
        write(text);
        EXPECT_EQ(load_config(), AppConfig{}) << name;
    }
    // The same file without the fault is read, so the cases above fail for their fault alone.
    write(changed_theme);
    EXPECT_EQ(load_config().theme, AppTheme::VisioDarkMode);
}

TEST_F(Settings, ReadsBothFormsAndDropsExtraMembersOnSave) {
    // The object form is matched by name, so the members stand in reverse order here. A choice may
    // be a plain string or, like wizard_startup, an object with the choice as its key and null as
    // its value.
    write(R"({"recent_files":["C:\\図面\\a.tolv"],"extra":{"x":[1]},"wizard_startup":{"SkipOnStartup":null},"grid_size":20,)"
          R"("ruler_visibility":"Hidden","snap_mode":"Disabled","grid_visibility":"Hidden","theme":"SakuraPinkPelune"})");
    AppConfig c = load_config();
    EXPECT_EQ(c.theme, AppTheme::SakuraPinkPelune);
    EXPECT_EQ(c.grid_visibility, Visibility::Hidden);
    EXPECT_EQ(c.snap_mode, SnapMode::Disabled);
    EXPECT_EQ(c.ruler_visibility, Visibility::Hidden);
    EXPECT_EQ(c.grid_size, 20.0f);
    EXPECT_EQ(c.wizard_startup, WizardStartup::SkipOnStartup);
    ASSERT_EQ(c.recent_files.size(), 1u);
    EXPECT_EQ(c.recent_files[0], "C:\\図面\\a.tolv");

    save_config(c);
    // Saving restores the fixed member order, drops "extra", turns the wizard choice into a plain
    // string and writes the integer 20 as 20.0.
    EXPECT_EQ(read(), R"({
  "theme": "SakuraPinkPelune",
  "grid_visibility": "Hidden",
  "snap_mode": "Disabled",
  "ruler_visibility": "Hidden",
  "grid_size": 20.0,
  "wizard_startup": "SkipOnStartup",
  "recent_files": [
    "C:\\図面\\a.tolv"
  ]
})");
    EXPECT_EQ(load_config(), c);

    // The array form has no names: the values are taken by position, in the order in which a saved
    // file lists its members.
    write(R"(["ModernOfficeBlue","Visible","Enabled","Visible",-5.5,"ShowOnStartup",[]])");
    EXPECT_EQ(load_config().grid_size, -5.5f);  // taken as it is

    // A size beyond the float range is the largest float, the other settings stay, and the
    // file written next reads back the same.
    write(R"(["ModernOfficeBlue","Visible","Enabled","Visible",1e39,"ShowOnStartup",[]])");
    c = load_config();
    EXPECT_EQ(c.theme, AppTheme::ModernOfficeBlue);
    // 1e39 exceeds FLT_MAX, about 3.4e38. JSON has no number for infinity, so the limited value is
    // one that can be saved and read again.
    EXPECT_EQ(c.grid_size, FLT_MAX);
    save_config(c);
    EXPECT_EQ(load_config(), c);
}

TEST_F(Settings, RecentFiles) {
    AppConfig c;
    for (const char* p : {"/d/a.tolv", "/d/b.tolv", "/d/c.tolv"}) add_recent_file(c, p);
    EXPECT_EQ(c.recent_files, (std::vector<std::string>{"/d/c.tolv", "/d/b.tolv", "/d/a.tolv"}));

    add_recent_file(c, "/d/a.tolv");  // third moves to the front
    EXPECT_EQ(c.recent_files, (std::vector<std::string>{"/d/a.tolv", "/d/c.tolv", "/d/b.tolv"}));
    add_recent_file(c, "/d/A.tolv");  // letter case matters
    add_recent_file(c, "/d/a.tolv/");  // so does a trailing separator
    // Three paths plus two that differ only in case or in the trailing separator make five
    // entries, as paths are compared as plain text.
    EXPECT_EQ(c.recent_files.size(), 5u);
    EXPECT_EQ(load_config(), c);  // every addition saves

    for (int i = 0; i < 3; ++i) add_recent_file(c, "/e/" + std::to_string(i));
    ASSERT_EQ(c.recent_files.size(), 8u);
    // 5 + 3 = 8 just fills the list, so nothing has been dropped and the oldest entry is still
    // last.
    EXPECT_EQ(c.recent_files.back(), "/d/b.tolv");
    add_recent_file(c, "/new");
    ASSERT_EQ(c.recent_files.size(), 8u);
    EXPECT_EQ(c.recent_files.front(), "/new");
    EXPECT_EQ(c.recent_files.back(), "/d/c.tolv");  // the oldest was dropped

    // A path that is not UTF-8 must not make the whole file unreadable.
    add_recent_file(c, "/d/caf\xe9.tolv");
    // The lone byte E9 is stored as the replacement character U+FFFD, which keeps the file valid
    // UTF-8.
    EXPECT_EQ(load_config().recent_files.front(), "/d/caf\uFFFD.tolv");

    std::string nine = R"(["VisioClassicLight","Visible","Enabled","Visible",20.0,"ShowOnStartup",["1","2","3","4","5","6","7","8","9"]])";
    write(nine);
    AppConfig loaded = load_config();
    // The limit of eight applies when a path is added, not when a file is loaded, so all nine
    // entries arrive.
    EXPECT_EQ(loaded.recent_files.size(), 9u);
    add_recent_file(loaded, "0");
    // Adding "0" makes ten entries, and the cut to eight drops "8" and "9" together.
    EXPECT_EQ(loaded.recent_files, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
}

TEST_F(Settings, SaveCreatesTheDeletedFolderAgainAndFailuresAreSilent) {
    save_config(AppConfig{});
    fs::remove_all(folder());
    AppConfig c;
    c.snap_mode = SnapMode::Disabled;
    save_config(c);
    EXPECT_EQ(load_config(), c);

    // A folder where the file should be: the write fails, nothing is thrown, the folder stays.
    fs::remove(file());
    // The inner folder keeps the outer one from being empty, so a plain remove or rename cannot
    // put a file in its place.
    fs::create_directories(file() / "inner");
    add_recent_file(c, "/x.tolv");
    // The list in memory is updated even though the save failed.
    EXPECT_EQ(c.recent_files.size(), 1u);
    EXPECT_TRUE(fs::is_directory(file() / "inner"));
    EXPECT_EQ(load_config(), AppConfig{});
}
