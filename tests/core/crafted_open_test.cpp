// Opening hostile files: each crafted input opens or fails with a clear message, nothing
// escapes as an exception, and the editor keeps its drawing when an open fails.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "../test_folders.h"
#include "app/editor_app.h"
#include "crafted_inputs.h"
#include "exchange/exchange.h"
#include "exchange/vsdx_reader.h"
#include "exchange_test_util.h"
#include "model/json_format.h"
#include "platform/files.h"

using namespace tolvane;
using tolvane::testing::TempDir;
using tolvane::testing::kAddressSanitizer;
namespace fs = std::filesystem;

namespace {

bool starts_with(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

class CraftedFile : public ::testing::TestWithParam<size_t> {};

std::string case_name(const ::testing::TestParamInfo<size_t>& info) {
    std::string name = crafted::cases()[info.param].file_name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Runs f in a child process and returns its exit status, or -1 when it did not end within
// the seconds given (it is killed then): a call that blocks forever fails the test instead
// of hanging it. Where there is no fork, f runs in place.
int in_child(const std::function<int()>& f, int seconds) {
#ifdef _WIN32
    (void)seconds;
    return f();
#else
    pid_t pid = fork();
    if (pid == 0) _exit(f());
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
#endif
}

#ifndef _WIN32
// Caps the child's address space a little above what it uses now.
void limit_memory_to_current_plus(size_t extra) {
    std::ifstream status("/proc/self/status");
    size_t vm_kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) vm_kib = std::stoull(line.substr(7));
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = vm_kib * 1024 + extra;
    setrlimit(RLIMIT_AS, &limit);
}
#endif

}  // namespace

TEST_P(CraftedFile, OpensOrFailsWithAClearMessage) {
    const crafted::Case c = crafted::cases()[GetParam()];
    TempDir dir;
    const fs::path path = dir / c.file_name;
    c.write(path);
    // In a child, so that a read that blocks fails the test instead of hanging it.
    int rc = in_child(
        [&] {
            Result<DiagramDocument> doc = open_document(path);
            if (c.error.empty()) {
                if (!doc) {
                    fprintf(stderr, "%s: %s\n", c.name, doc.error().c_str());
                    return 1;
                }
                return c.check(*doc) ? 0 : 2;
            }
            if (doc) return 3;
            if (!starts_with(doc.error(), c.error)) {
                fprintf(stderr, "%s: %s\n", c.name, doc.error().c_str());
                return 4;
            }
            return 0;
        },
        120);
    EXPECT_EQ(rc, 0) << c.name << " (1: did not open, 2: wrong drawing, 3: opened, 4: other message, -1: hung)";
}

INSTANTIATE_TEST_SUITE_P(Each, CraftedFile, ::testing::Range(size_t(0), crafted::cases().size()), case_name);

TEST(ReadFileBytes, RefusesWhatIsNotARegularFileOrTooLarge) {
    TempDir dir;
    crafted::write_bytes(dir / "ten.txt", "0123456789");
    struct Case {
        fs::path path;
        uint64_t max_size;
        const char* error;  // empty: read
    } cases[] = {
        {dir / "ten.txt", 10, ""},
        {dir / "ten.txt", 9, "the file is larger than 9 bytes"},
#ifdef _WIN32
        {"NUL", kMaxReadFileSize, "not a regular file"},
#else
        {dir / "fifo", kMaxReadFileSize, "not a regular file"},
        {"/dev/zero", kMaxReadFileSize, "not a regular file"},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
#endif
    for (const Case& c : cases) {
        Result<std::string> bytes = read_file_bytes(c.path, c.max_size);
        if (*c.error) {
            ASSERT_FALSE(bytes) << c.path;
            EXPECT_EQ(bytes.error(), c.error);
        } else {
            ASSERT_TRUE(bytes) << c.path << ": " << bytes.error();
            EXPECT_EQ(*bytes, "0123456789");
        }
    }
    EXPECT_FALSE(read_file_bytes(dir.path()));
    EXPECT_FALSE(read_file_bytes(dir / "missing"));
}

TEST(OpenDocument, ClaimedSizesCostNoMoreThanTheArchiveHolds) {
#ifdef _WIN32
    GTEST_SKIP() << "the address space of a process is capped here through setrlimit";
#else
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than any cap allows";
    // A package whose directory claims 1.6 GB of compressed data inflating to 2.4 GB for one
    // part, in an archive of a few kilobytes: reading it must not set that much memory aside.
    Result<std::string> bytes = read_file_bytes(fs::path(TOLVANE_SOURCE_DIR) / "tests" / "data" / "exchange" /
                                                "template0_pages_only.vsdx");
    ASSERT_TRUE(bytes);
    std::string zip = *bytes;
    const std::string name = "visio/pages/page1.xml";
    size_t at = 0;
    for (size_t i = 0; (i = zip.find("PK\x01\x02", i)) != std::string::npos; ++i)
        if (zip.compare(i + 46, name.size(), name) == 0) at = i;
    ASSERT_NE(at, 0u);
    const uint32_t claims[2] = {1681240407u, 2557818780u};  // compressed, inflated
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b) zip[at + 20 + 4 * k + b] = char((claims[k] >> (8 * b)) & 0xFF);
    TempDir dir;
    crafted::write_bytes(dir / "claims.vsdx", zip);
    int rc = in_child(
        [&] {
            limit_memory_to_current_plus(size_t(256) << 20);
            Result<DiagramDocument> opened = open_document(dir / "claims.vsdx");
            if (!opened && opened.error() == "読み込みエラー: " + std::error_code(ENOMEM, std::generic_category()).message())
                return 1;
            return 0;
        },
        60);
    EXPECT_EQ(rc, 0) << "the open ran out of memory";
#endif
}

TEST(OpenDocument, MemoryRunningOutIsTheOperationsFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "the address space of a process is capped here through setrlimit";
#else
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than any cap allows";
    TempDir dir;
    // Half a million shapes: a small file that needs far more memory than the cap leaves.
    std::string text = "[\"t\",[[\"p\",\"A4Landscape\",[";
    for (int i = 0; i < 500000; ++i)
        text += "[1,\"Process\",0,0,1,1,\"\",[0,0,0,0],[0,0,0,0],[0,0,0,0],1,14,\"Flat\",\"Solid\"],";
    text.back() = ']';
    text += ",[]]],0,2]";
    crafted::write_bytes(dir / "big.tolv", text);
    DiagramDocument doc = *load_json_document(dir / "big.tolv");
    crafted::write_bytes(dir / "old.tolv", "old");

    int rc = in_child(
        [&] {
            limit_memory_to_current_plus(size_t(24) << 20);
            Result<DiagramDocument> opened = open_document(dir / "big.tolv");
            if (opened || opened.error() != "読み込みエラー: " + std::error_code(ENOMEM, std::generic_category()).message())
                return 1;
            Status saved = save_document(doc, dir / "old.tolv");
            if (saved || !starts_with(saved.error(), "ファイル保存エラー: ")) return 2;
            return 0;
        },
        120);
    EXPECT_EQ(rc, 0) << "1: open, 2: save did not fail with a message";
    Result<std::string> old = read_file_bytes(dir / "old.tolv");
    ASSERT_TRUE(old);
    EXPECT_EQ(*old, "old");
#endif
}

TEST(OpenDocument, FailedOpenKeepsTheEditorsDrawing) {
    TempDir dir;
    test::ScopedKnownFolders folders(dir / "config", dir / "local", dir / "desktop");
    EditorApp app = new_editor_state();
    app.document = tolvane::testing::sample_document();
    app.dirty = true;
    app.current_file = dir / "mine.tolv";
    const DiagramDocument before = app.document;
    for (const crafted::Case& c : crafted::cases()) {
        // The FIFO is left to the test above, which guards against a read that blocks.
        if (c.error.empty() || std::string_view(c.file_name) == "fifo.vsdx") continue;
        const fs::path path = dir / c.file_name;
        c.write(path);
        app.open_path(path);
        EXPECT_TRUE(starts_with(app.status, "読み込み失敗: " + c.error)) << c.name << ": " << app.status;
        EXPECT_EQ(app.document, before) << c.name;
        EXPECT_TRUE(app.dirty);
        EXPECT_EQ(app.current_file, dir / "mine.tolv");
        fs::remove(path);
    }
}
