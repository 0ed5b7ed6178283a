#pragma once
// The Visio package writer: the XML parts and the archive that holds them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/zip_archive.h"
#include "model/model.h"
#include "base/result.h"

namespace tolvane {

inline constexpr std::string_view kModelPartName = "visio/tolvane_model.json";

// The whole package as the bytes of a ZIP archive, or the message of the first failure:
// "ZIPエントリ作成エラー ({}): {}", "ZIP書き込みエラー ({}): {}", "VSDXパッケージ完了エラー: {}".
Result<std::string> write_visio_package(const DiagramDocument& doc);

// Starts one entry and writes the bytes into it; the message names the entry.
Status write_zip_entry(ZipWriter& zip, std::string_view name, std::string_view bytes);
Status write_zip_entry(ZipWriter& zip, std::string_view name, std::string&& bytes);

// The fixed and per-drawing parts.
std::string write_content_types(size_t page_count);
std::string write_core_properties(std::string_view title);
std::string write_pages_xml(const std::vector<DiagramPage>& pages);
std::string write_pages_rels(size_t page_count);
std::string write_page_xml(const DiagramPage& page);
extern const std::string_view kPackageRels;
extern const std::string_view kAppProperties;
extern const std::string_view kDocumentXml;
extern const std::string_view kDocumentRels;

// The Visio master name written for each kind.
std::string_view master_name(ShapeKind kind);

// A 32-bit float in fixed-point notation with the given number of decimals; a value that
// is not finite is written as json::finite_number gives it.
void append_fixed(std::string& out, float value, int decimals);

}  // namespace tolvane
