#pragma once
// The Visio package reader.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/read_budget.h"
#include "base/result.h"

namespace tolvane {

// The package stage of opening: the drawing from the model part when it reads, else rebuilt
// from the page parts. Messages: "VSDXファイルを開けません: {}", "VSDXアーカイブ解析エラー: {}",
// "VSDX内に有効なページが見つかりませんでした".
Result<DiagramDocument> read_visio_package(const std::filesystem::path& path);

// The same on the bytes of a package already in memory; title_stem is the title the
// drawing takes (nothing: the stored one, or the default for a rebuilt drawing). Every entry
// read, page, shape and connector is taken from the budget; past it the result is
// "読み込みエラー: {}" with the budget's reason, and budget.exceeded() is set.
Result<DiagramDocument> read_visio_package_bytes(std::string_view bytes, const std::string* title_stem,
                                                 ReadBudget& budget);
Result<DiagramDocument> read_visio_package_bytes(std::string_view bytes, const std::string* title_stem);

// Why opening would refuse the package (its entry count, entries sharing data, or what its
// parts inflate to against the read budget), or nothing when it is within the budget. For the
// writer, which refuses what it could not open again.
std::optional<std::string> package_refusal(std::string_view bytes);

// The title a drawing opened from the path takes: its file stem when that is text.
std::optional<std::string> package_title_stem(const std::filesystem::path& path);

// Page parts read from a package: "visio/pages/page1.xml" to this number.
inline constexpr uint64_t kMaxPageParts = 32;

struct PageTableEntry {
    std::string name;
    float height = 794.0f;
};

// Page names and heights from pages.xml, by position; positions past the last page part
// that can be read are not kept.
std::vector<PageTableEntry> read_page_table(std::string_view content);

}  // namespace tolvane
