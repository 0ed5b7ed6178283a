#include "exchange/exchange.h"

#include "exchange/file_names.h"
#include "exchange/svg_writer.h"
#include "exchange/vsdx_reader.h"
#include "exchange/vsdx_writer.h"
#include "model/json_format.h"
#include "platform/files.h"

namespace tolvane {

Status save_document(const DiagramDocument& doc, const std::filesystem::path& path) {
    std::optional<std::string> ext = lowered_extension(path);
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

Result<DiagramDocument> open_document(const std::filesystem::path& path) {
    std::optional<std::string> ext = lowered_extension(path);
    if (ext && (*ext == "json" || *ext == "tolv")) return load_json_document(path);
    Result<DiagramDocument> doc = read_visio_package(path);
    if (doc) return doc;
    return load_json_document(path);
}

}  // namespace tolvane
