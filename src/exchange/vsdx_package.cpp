/*
 * Builds a whole Visio package as one string: each part is made as text and added to one
 * ZipWriter, fixed parts and page lists first, then the pages, then the drawing's own JSON model.
 * A single Status runs through the steps, so the first failed entry skips the remaining ones and
 * becomes the result.
 */
#include "exchange/vsdx_writer.h"
#include "model/json_format.h"

#include <utility>

namespace tolvane {

namespace {

// A success passes unchanged; a failure gets the entry's name in front, with wording chosen by
// whether writing or creating the entry failed.
Status entry_status(Status s, std::string_view name, bool write_failed) {
    if (s) return s;
    std::string what = write_failed ? "ZIP書き込みエラー (" : "ZIPエントリ作成エラー (";
    return Status::fail(what + std::string(name) + "): " + s.error());
}

}  // namespace

Status write_zip_entry(ZipWriter& zip, std::string_view name, std::string_view bytes) {
    bool write_failed = false;
    Status s = zip.start_entry(name, bytes, &write_failed);
    return entry_status(std::move(s), name, write_failed);
}

Status write_zip_entry(ZipWriter& zip, std::string_view name, std::string&& bytes) {
    bool write_failed = false;
    Status s = zip.start_entry(name, std::move(bytes), &write_failed);
    return entry_status(std::move(s), name, write_failed);
}

Result<std::string> write_visio_package(const DiagramDocument& doc) {
    ZipWriter zip;
    // Forwarding keeps a freshly built string an rvalue, so it takes the moving overload, while
    // the constant parts go in as views.
    auto entry = [&](std::string_view name, auto&& bytes) {
        return write_zip_entry(zip, name, std::forward<decltype(bytes)>(bytes));
    };
    size_t n = doc.pages.size();
    Status s = entry("[Content_Types].xml", write_content_types(n));
    if (s) s = entry("_rels/.rels", kPackageRels);
    if (s) s = entry("docProps/core.xml", write_core_properties(doc.title));
    if (s) s = entry("docProps/app.xml", kAppProperties);
    if (s) s = entry("visio/document.xml", kDocumentXml);
    if (s) s = entry("visio/_rels/document.xml.rels", kDocumentRels);
    if (s) s = entry("visio/pages/pages.xml", write_pages_xml(doc.pages));
    if (s) s = entry("visio/pages/_rels/pages.xml.rels", write_pages_rels(n));
    // Numbered from 1, to match the names in write_content_types and write_pages_rels.
    for (size_t k = 0; s && k < n; ++k)
        s = entry("visio/pages/page" + std::to_string(k + 1) + ".xml", write_page_xml(doc.pages[k]));
    if (s) {
        // Without the model part the package still opens from its page parts.
        Result<std::string> model = document_to_json(doc);
        if (model) s = entry(kModelPartName, std::move(*model));
    }
    if (!s) return Result<std::string>::fail(s.error());
    Result<std::string> bytes = zip.finish();
    if (!bytes) return Result<std::string>::fail("VSDXパッケージ完了エラー: " + bytes.error());
    return bytes;
}

}  // namespace tolvane
