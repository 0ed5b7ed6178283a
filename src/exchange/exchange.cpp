#include "exchange/exchange.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "base/byte_amount.h"
#include "exchange/file_names.h"
#include "exchange/svg_writer.h"
#include "exchange/vsdx_reader.h"
#include "exchange/vsdx_writer.h"
#include "model/json_format.h"
#include "platform/files.h"

namespace tolvane {
namespace {

std::string out_of_memory() { return std::error_code(ENOMEM, std::generic_category()).message(); }

constexpr const char* kBeyondReader = "ファイル保存エラー: ";

// A drawing beyond what opening accepts is refused before anything is written, so that every
// file the editor saves opens again.
std::optional<std::string> beyond_item_bound(const DiagramDocument& doc) {
    uint64_t items = doc.pages.size();
    for (const DiagramPage& page : doc.pages) items += page.shapes.size() + page.connectors.size();
    if (items <= ReadBudget::kMaxItems) return std::nullopt;
    return "the drawing holds " + std::to_string(items) + " pages, shapes and connectors; one of more than " +
           std::to_string(ReadBudget::kMaxItems) + " cannot be opened again";
}

std::string beyond_size(const char* what, uint64_t bound) {
    return std::string(what) + " would be larger than " + byte_amount_text(bound) + ", more than can be opened again";
}

Status save_by_extension(const DiagramDocument& doc, const std::filesystem::path& path,
                         const std::optional<std::string>& ext) {
    if (ext && *ext == "svg") {
        Status s = write_file_atomic(path, write_svg(doc));
        if (!s) return Status::fail("SVG書き出しエラー: " + s.error());
        return s;
    }
    if (std::optional<std::string> why = beyond_item_bound(doc)) return Status::fail(kBeyondReader + *why);
    if (ext && (*ext == "json" || *ext == "tolv")) {
        Result<std::string> text = document_to_json(doc);
        if (!text) return Status::fail("JSON変換エラー: " + text.error());
        if (text->size() > kMaxReadFileSize) return Status::fail(kBeyondReader + beyond_size("the drawing file", kMaxReadFileSize));
        Status s = write_file_atomic(path, *text);
        if (!s) return Status::fail("ファイル保存エラー: " + s.error());
        return s;
    }
    // The package is built whole in memory and then replaces the file in one step, so a
    // failure anywhere leaves the previous file untouched.
    Result<std::string> package = write_visio_package(doc);
    if (!package) return Status::fail(package.error());
    if (package->size() > kMaxReadFileSize) return Status::fail(kBeyondReader + beyond_size("the package", kMaxReadFileSize));
    if (std::optional<std::string> why = package_refusal(*package))
        return Status::fail(kBeyondReader + *why + ", more than can be opened again");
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
