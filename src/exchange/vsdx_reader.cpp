/*
 * Opens a Visio package held as ZIP bytes and turns it into a drawing. The stored model part is
 * tried first; when it is absent, damaged or not valid UTF-8, the drawing is rebuilt from the
 * numbered page parts, with names and heights taken by position from the page table. One
 * ReadBudget runs through a whole opening, and passing it ends the attempt instead of moving on to
 * the next source. The refusal check adds up the same parts on a fresh budget without inflating
 * them.
 */
#include "exchange/vsdx_reader.h"

#include <optional>

#include "exchange/file_names.h"
#include "exchange/page_reader.h"
#include "exchange/vsdx_writer.h"
#include "exchange/xml_reader.h"
#include "exchange/xml_text.h"
#include "exchange/zip_archive.h"
#include "model/json_format.h"
#include "platform/files.h"

namespace tolvane {
namespace {

std::string default_page_name(uint64_t number) { return "ページ-" + std::to_string(number); }

}  // namespace

// Adds one entry per Page end tag, so entry 0 belongs to page1.xml. A syntax error stops the loop,
// and the entries added before it are kept.
std::vector<PageTableEntry> read_page_table(std::string_view content) {
    std::vector<PageTableEntry> table;
    PageTableEntry current;
    XmlPullReader reader(content);
    for (XmlEvent ev = reader.next(); ev.kind != XmlEventKind::End && ev.kind != XmlEventKind::Error;
         ev = reader.next()) {
        std::string_view local = local_name(ev.name);
        if (ev.kind == XmlEventKind::StartTag || ev.kind == XmlEventKind::EmptyTag) {
            if (local == "Page") {
                current.name = default_page_name(table.size() + 1);
                // Either attribute sets the name, and the later one in the tag wins: Name="A"
                // NameU="B" gives B.
                for (auto& [k, v] : element_attributes(ev.attrs))
                    if (k == "NameU" || k == "Name") current.name = xml_unescape(utf8_text(v));
                // current is reused, so without this reset a page lacking PageHeight would inherit
                // the height of the page before.
                current.height = 794.0f;
            } else if (local == "Cell") {
                bool has_n = false, has_v = false;
                std::string n, v;
                for (auto& [k, raw] : element_attributes(ev.attrs)) {
                    if (k == "N" && !has_n) n = xml_unescape(utf8_text(raw)), has_n = true;
                    else if (k == "V" && !has_v) v = xml_unescape(utf8_text(raw)), has_v = true;
                }
                if (has_n && n == "PageHeight" && has_v) {
                    // A value that does not parse leaves the height as it was. Worked: 11 gives
                    // 1056, 3 gives 288 and is raised to 400, 40 gives 3840 and is cut to 3000.
                    if (auto inches = parse_decimal(v)) {
                        float h = *inches * 96.0f;
                        // Not-a-number ends up at the lower bound like a tiny page.
                        current.height = !(h >= 400.0f) ? 400.0f : h > 3000.0f ? 3000.0f : h;
                    }
                }
            }
        } else if (ev.kind == XmlEventKind::EndTag && local == "Page") {
            table.push_back(current);
            if (table.size() == kMaxPageParts) break;  // no page part takes a later position
        }
    }
    return table;
}

Result<DiagramDocument> read_visio_package_bytes(std::string_view bytes, const std::string* title_stem,
                                                 ReadBudget& budget) {
    using R = Result<DiagramDocument>;
    auto over_budget = [&] { return R::fail("読み込みエラー: " + budget.reason()); };
    Result<ZipReader> zip = ZipReader::open_in_place(bytes, budget);
    if (!zip) return budget.exceeded() ? over_budget() : R::fail("VSDXアーカイブ解析エラー: " + zip.error());

    std::string content;
    ZipReader::Read r = zip->read(kModelPartName, content, budget);
    if (r == ZipReader::Read::OverBudget) return over_budget();
    if (r == ZipReader::Read::Ok && is_valid_utf8(content)) {
        Result<DiagramDocument> doc = document_from_json(content, budget);
        // Checked before doc: a parse stopped by the budget must not pass for bad JSON, which
        // would start on the page parts.
        if (budget.exceeded()) return over_budget();
        if (doc) {
            if (title_stem) doc->title = *title_stem;
            return doc;
        }
    }

    std::vector<PageTableEntry> table;
    r = zip->read("visio/pages/pages.xml", content, budget);
    if (r == ZipReader::Read::OverBudget) return over_budget();
    if (r == ZipReader::Read::Ok) table = read_page_table(content);

    DiagramDocument doc;
    uint64_t highest_id = 1;
    for (uint64_t j = 1; j <= kMaxPageParts; ++j) {
        r = zip->read("visio/pages/page" + std::to_string(j) + ".xml", content, budget);
        if (r == ZipReader::Read::OverBudget) return over_budget();
        if (r == ZipReader::Read::Missing) {
            // Only a missing page1 is passed over; the first gap after it ends the scan. With
            // page1, page2 and page4 present, page4 is not read.
            if (j == 1) continue;
            break;
        }
        // A damaged part is skipped but keeps its number, so page3 still takes table[2] when page2
        // cannot be read.
        if (r == ZipReader::Read::Unreadable) continue;
        PageTableEntry entry{default_page_name(j), 794.0f};
        if (j - 1 < table.size()) entry = table[j - 1];
        if (!budget.take_items()) return over_budget();
        // The same highest_id goes into every page's parse, because next_id below is drawn from it
        // for the whole drawing.
        doc.pages.push_back(parse_page_xml(content, entry.name, entry.height, highest_id, budget));
        if (budget.exceeded()) return over_budget();
    }
    if (doc.pages.empty()) return R::fail("VSDX内に有効なページが見つかりませんでした");
    doc.title = title_stem ? *title_stem : std::string("読み込み図面.vsdx");
    doc.active_page = 0;
    // Saturates rather than wrapping to 0 for an id of 2^64 - 1.
    doc.next_id = highest_id == UINT64_MAX ? highest_id : highest_id + 1;
    return R::ok(std::move(doc));
}

std::optional<std::string> package_refusal(std::string_view bytes) {
    ReadBudget budget;
    Result<ZipReader> zip = ZipReader::open_in_place(bytes, budget);
    if (!zip) return budget.exceeded() ? budget.reason() : zip.error();
    // Every part the reader may take, in its order: also the page parts a reader without the
    // model part goes on to.
    std::vector<std::string> names = {std::string(kModelPartName), "visio/pages/pages.xml"};
    for (uint64_t j = 1; j <= kMaxPageParts; ++j) names.push_back("visio/pages/page" + std::to_string(j) + ".xml");
    // The sizes are those the archive states. They add up on one budget even where the model part
    // alone would satisfy the reader; absent names are skipped.
    for (const std::string& name : names)
        if (std::optional<ZipReader::Sizes> s = zip->sizes(name); s && !budget.take_inflated(s->inflated, s->compressed))
            return budget.reason();
    return std::nullopt;
}

Result<DiagramDocument> read_visio_package_bytes(std::string_view bytes, const std::string* title_stem) {
    ReadBudget budget;
    return read_visio_package_bytes(bytes, title_stem, budget);
}

std::optional<std::string> package_title_stem(const std::filesystem::path& path) {
#ifdef _WIN32
    if (std::optional<std::string> name = file_name_text(path)) {
        std::string_view s = file_stem(*name);
        if (!s.empty()) return std::string(s);
    }
#else
    // Only the stem has to be text; an extension of other bytes does not lose the title.
    std::string raw = path.filename().native();
    std::string_view s = file_stem(raw);
    if (!s.empty() && is_valid_utf8(s)) return std::string(s);
#endif
    return std::nullopt;
}

Result<DiagramDocument> read_visio_package(const std::filesystem::path& path) {
    Result<std::string> bytes = read_file_bytes(path);
    if (!bytes) return Result<DiagramDocument>::fail("VSDXファイルを開けません: " + bytes.error());
    std::optional<std::string> stem = package_title_stem(path);
    // A null title keeps the one stored in the model part. bytes has to outlive the call, since
    // the archive is opened in place on it.
    return read_visio_package_bytes(*bytes, stem ? &*stem : nullptr);
}

}  // namespace tolvane
