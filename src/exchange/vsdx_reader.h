#pragma once
// The Visio package reader.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "base/result.h"

namespace tolvane {

// The package stage of opening: the drawing from the model part when it reads, else rebuilt
// from the page parts. Messages: "VSDXファイルを開けません: {}", "VSDXアーカイブ解析エラー: {}",
// "VSDX内に有効なページが見つかりませんでした".
Result<DiagramDocument> read_visio_package(const std::filesystem::path& path);

// The same on the bytes of a package already in memory; title_stem is the title the
// drawing takes (nothing: the stored one, or the default for a rebuilt drawing).
Result<DiagramDocument> read_visio_package_bytes(std::string bytes, const std::string* title_stem);

struct PageTableEntry {
    std::string name;
    float height = 794.0f;
};

// Page names and heights from pages.xml, by position.
std::vector<PageTableEntry> read_page_table(std::string_view content);

}  // namespace tolvane
