/*
 * Checks that write_file_atomic replaces a file completely or leaves what was there, that
 * read_file_bytes reports failure, and that paths survive the conversion to UTF-8 and back. The
 * fixture gives each writing test an empty folder, whose entry count reveals a temporary file left
 * behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"

using namespace tolvane;
namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tolvane_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can repeat between runs, so leftovers of a run that ended before
        // TearDown are cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Counts folders as well as files, but only at the top level.
    size_t entries() const { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }
    fs::path dir;
};

TEST_F(AtomicWrite, ReplacesTargetAndLeavesNoTemporary) {
    fs::path target = dir / "a.json";
    ASSERT_TRUE(write_file_atomic(target, "old"));
    ASSERT_TRUE(write_file_atomic(target, "new text"));
    EXPECT_EQ(*read_file_bytes(target), "new text");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, FailureKeepsPreviousFile) {
    // A directory standing where the target is cannot be replaced by a file.
    fs::path target = dir / "occupied";
    fs::create_directories(target / "inner");
    Status s = write_file_atomic(target, "x");
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.error().empty());
    EXPECT_TRUE(fs::is_directory(target / "inner"));
    // The occupied folder is the only entry, so the failed write removed its temporary file.
    EXPECT_EQ(entries(), 1u);

    // Missing parent folders are an error; the writer does not create them.
    Status missing = write_file_atomic(dir / "no" / "such" / "dir.json", "x");
    EXPECT_FALSE(missing);
}

TEST_F(AtomicWrite, ReadMissingFileFails) {
    EXPECT_FALSE(read_file_bytes(dir / "missing.tolv"));
    // On POSIX systems a folder can be opened for reading and fail only at the read, so that error
    // must be noticed too.
    EXPECT_FALSE(read_file_bytes(dir));
}

TEST(Utf8Path, RoundTripsJapanese) {
    std::string name = "図面/テスト.tolv";
    EXPECT_EQ(path_to_utf8(path_from_utf8(name)), name);
}
