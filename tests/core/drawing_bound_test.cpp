// A drawing the editor saves, the editor opens again: the largest drawing the reader accepts
// saves and opens in each format (a package also without its model part), and a drawing beyond
// what the reader accepts is refused before anything is written, the file saved before intact.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <string>

#include "exchange/exchange.h"
#include "exchange/vsdx_reader.h"
#include "exchange_test_util.h"
#include "large_drawing.h"
#include "model/read_budget.h"
#include "platform/files.h"

using namespace tolvane;
using tolvane::testing::TempDir;
using tolvane::testing::kAddressSanitizer;
namespace fs = std::filesystem;

namespace {

// What tells a file apart from one written after it.
struct FileState {
    uintmax_t size = 0;
    fs::file_time_type written;
    uint64_t inode = 0;
    bool operator==(const FileState&) const = default;
};

FileState state_of(const fs::path& p) {
    std::error_code ec;
    FileState f{fs::file_size(p, ec), fs::last_write_time(p, ec), 0};
#ifndef _WIN32
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) f.inode = st.st_ino;
#endif
    return f;
}

size_t entries_in(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

TEST(DrawingBound, TheLargestDrawingTheReaderAcceptsSavesAndOpensAgain) {
#ifdef _WIN32
    GTEST_SKIP() << "the same code on every platform; a million items take minutes under Wine";
#endif
    TempDir dir;
    const DiagramDocument doc = tolvane::testing::large_drawing(ReadBudget::kMaxItems);
    const DiagramPage& page = doc.pages[0];
    DiagramDocument more = doc;
    more.pages[0].shapes.push_back(new_shape(doc.next_id, ShapeKind::Process, 0, 0, "もう一つ"));
    for (const char* ext : {".tolv", ".vsdx"}) {
        SCOPED_TRACE(ext);
        const fs::path path = dir / (std::string("上限") + ext);
        // Instrumented, a package of 1.6 GB of parts takes many minutes to write and read: there
        // only the refusal of one item more is checked for it, against a small file.
        if (kAddressSanitizer && std::string(ext) == ".vsdx") {
            tolvane::testing::write_raw(path, "old");
            const FileState before = state_of(path);
            Status refused = save_document(more, path);
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().rfind("ファイル保存エラー: the drawing holds 1000001 ", 0), 0u) << refused.error();
            EXPECT_TRUE(state_of(path) == before);
            continue;
        }
        Status saved = save_document(doc, path);
        ASSERT_TRUE(saved) << saved.error();
        {
            Result<DiagramDocument> back = open_document(path);
            ASSERT_TRUE(back) << back.error();
            EXPECT_EQ(back->title, std::string(ext) == ".tolv" ? doc.title : "上限");
            ASSERT_EQ(back->pages.size(), 1u);
            EXPECT_TRUE(back->pages[0] == page);
            EXPECT_EQ(back->next_id, doc.next_id);
        }
        if (std::string(ext) == ".vsdx") {
            Result<std::string> bytes = read_file_bytes(path);
            ASSERT_TRUE(bytes) << bytes.error();
            Result<DiagramDocument> rebuilt = read_visio_package_bytes(tolvane::testing::without_model_part(std::move(*bytes)), nullptr);
            ASSERT_TRUE(rebuilt) << rebuilt.error();
            ASSERT_EQ(rebuilt->pages.size(), 1u);
            EXPECT_EQ(rebuilt->pages[0].shapes.size(), page.shapes.size());
            ASSERT_EQ(rebuilt->pages[0].connectors.size(), page.connectors.size());
            EXPECT_EQ(rebuilt->pages[0].connectors.back().to_shape_id, page.connectors.back().to_shape_id);
            EXPECT_EQ(rebuilt->next_id, doc.next_id);
        }

        // One item more: refused before anything is written.
        const FileState before = state_of(path);
        Status refused = save_document(more, path);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(),
                  "ファイル保存エラー: the drawing holds 1000001 pages, shapes and connectors; one of more than "
                  "1000000 cannot be opened again");
        EXPECT_TRUE(state_of(path) == before);
        fs::remove(path);
        EXPECT_EQ(entries_in(dir.path()), 0u);
    }
}

// A package whose parts would inflate past what the reader takes from an archive of its size
// is refused at save time; the same drawing saves and opens as a drawing file.
TEST(DrawingBound, APackageTheReaderWouldRefuseIsNotWritten) {
    TempDir dir;
    DiagramDocument doc = new_document();
    // 70 MiB of one repeated character compresses about a thousand times.
    doc.pages[0].shapes.push_back(new_shape(1, ShapeKind::Process, 10, 10, std::string(size_t(70) << 20, 'a')));
    doc.next_id = 2;
    const fs::path path = dir / "図面.vsdx";
    tolvane::testing::write_raw(path, "old");
    const FileState before = state_of(path);
    Status s = save_document(doc, path);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(),
              "ファイル保存エラー: a package entry inflates to more than 128 times its size in the archive, more than "
              "can be opened again");
    EXPECT_TRUE(state_of(path) == before);
    EXPECT_EQ(entries_in(dir.path()), 1u);

    ASSERT_TRUE(save_document(doc, dir / "図面.tolv"));
    Result<DiagramDocument> back = open_document(dir / "図面.tolv");
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(*back == doc);
}
