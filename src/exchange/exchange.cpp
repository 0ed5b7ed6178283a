#include "exchange/exchange.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "exchange/file_names.h"
#include "exchange/svg_writer.h"
#include "exchange/vsdx_reader.h"
#include "exchange/vsdx_writer.h"
#include "model/json_format.h"
#include "platform/files.h"

namespace tolvane {
namespace {

std::string out_of_memory() { return std::error_code(ENOMEM, std::generic_category()).message(); }

Status save_by_extension(const DiagramDocument& doc, const std::filesystem::path& path,
                         const std::optional<std::string>& ext) {
    if (ext && *ext == "svg") {
        Status s = write_file_atomic(path, write_svg(doc));
        if (!s) return Status::fail("SVG書き出しエラー: " + s.error());
        return s;
    }
    if (ext && (*ext == "json" || *ext == "tolv")) {
        Result<std::string> text = document_to_json(doc);
        if (!text) return Status::fail("JSON変換エラー: " + text.error());
        Status s = write_file_atomic(path, *text);
        if (!s) return Status::fail("ファイル保存エラー: " + s.error());
        return s;
    }
    // The package is built whole in memory and then replaces the file in one step, so a
    // failure anywhere leaves the previous file untouched.
    Result<std::string> package = write_visio_package(doc);
    if (!package) return Status::fail(package.error());
    Status s = write_file_atomic(path, *package);
    if (!s) return Status::fail("ファイル作成失敗: " + s.error());
    return s;
}

Result<DiagramDocument> open_bytes(std::string_view bytes, const std::filesystem::path& path,
                                   const std::optional<std::string>& ext) {
    if (ext && (*ext == "json" || *ext == "tolv")) return load_json_bytes(bytes);
    std::optional<std::string> stem = package_title_stem(path);
    ReadBudget budget;
    Result<DiagramDocument> doc = read_visio_package_bytes(bytes, stem ? &*stem : nullptr, budget);
    // An archive past the budget says so: its bytes cannot be a JSON drawing either.
    if (doc || budget.exceeded()) return doc;
    return load_json_bytes(bytes);
}

}  // namespace

Status save_document(const DiagramDocument& doc, const std::filesystem::path& path) {
    std::optional<std::string> ext = lowered_extension(path);
    // Memory running out while the file is built is the save's failure, not the editor's end.
    try {
        return save_by_extension(doc, path, ext);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    const char* prefix = ext && *ext == "svg"                       ? "SVG書き出しエラー: "
                         : ext && (*ext == "json" || *ext == "tolv") ? "ファイル保存エラー: "
                                                                      : "ファイル作成失敗: ";
    return Status::fail(prefix + out_of_memory());
}

Result<DiagramDocument> open_document(const std::filesystem::path& path) {
    // The file is read once: the package attempt and the JSON reading share its bytes.
    try {
        Result<std::string> bytes = read_file_bytes(path);
        if (!bytes) return Result<DiagramDocument>::fail("読み込みエラー: " + bytes.error());
        return open_bytes(*bytes, path, lowered_extension(path));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return Result<DiagramDocument>::fail("読み込みエラー: " + out_of_memory());
}

}  // namespace tolvane
