#pragma once
// Saving and opening drawings; the format follows the file name's extension.
#include <filesystem>

#include "model/model.h"
#include "base/result.h"

namespace tolvane {

// Writes the drawing to the path: "svg" gives an SVG image of the active page, "json" and
// "tolv" the JSON drawing, anything else a Visio package (extension compared ASCII
// case-insensitively). The drawing is not changed. Every format goes through a temporary
// file that replaces the target only when complete, so a failed save leaves the previous
// file as it was. Messages: "JSON変換エラー: {}", "ファイル保存エラー: {}",
// "ファイル作成失敗: {}", "SVG書き出しエラー: {}", "ZIPエントリ作成エラー ({}): {}",
// "ZIP書き込みエラー ({}): {}", "VSDXパッケージ完了エラー: {}"; memory running out gives the
// format's message for a failed write. A drawing or file beyond what open_document accepts
// (more than ReadBudget::kMaxItems items, a file past kMaxReadFileSize, a package whose parts
// inflate past ReadBudget::kMaxBytes) is refused with "ファイル保存エラー: {}" before anything
// is written.
Status save_document(const DiagramDocument& doc, const std::filesystem::path& path);

// Reads a drawing: "json" and "tolv" as JSON, anything else as a Visio package, falling
// back to JSON when the package cannot be read. The file is read once, and only a regular
// file up to kMaxReadFileSize. Messages are those of load_json_document: "読み込みエラー: {}"
// and "JSON解析エラー: {}"; a package beyond its read budget and memory running out give
// "読み込みエラー: {}" as well. Nothing escapes as an exception.
Result<DiagramDocument> open_document(const std::filesystem::path& path);

}  // namespace tolvane
