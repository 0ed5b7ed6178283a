#pragma once
// Crafted files that once crashed, froze or exhausted the editor, built in code: each is
// small on disk and large or pathological once read. Shared by the open tests and the
// benchmark that measures their time and memory.
#include <zlib.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace tolvane::crafted {

// One stored entry of a hand-built archive: prefix, then unit repeated, then suffix,
// deflated; every name in names points at the same data.
struct Entry {
    std::vector<std::string> names;
    std::string prefix, unit;
    uint64_t repeats = 0;
    std::string suffix;
};

namespace detail {

inline void put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
inline void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A raw deflate segment of bytes from a fresh stream; flush Z_FULL_FLUSH ends it on a byte
// boundary with no reference to what came before, so segments can follow each other.
inline std::string deflate_segment(std::string_view bytes, int flush) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

inline uint32_t crc_of(std::string_view bytes) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace detail

// A ZIP archive of the entries, written by hand: a unit repeated millions of times costs one
// compressed block of about a mebibyte, copied.
inline std::string zip_of(const std::vector<Entry>& entries) {
    using namespace detail;
    struct Central {
        std::string name;
        uint32_t crc, compressed, size, offset;
    };
    std::string out;
    std::vector<Central> central;
    for (const Entry& e : entries) {
        const uint64_t per_block = e.unit.empty() ? 1 : std::max<uint64_t>(1, (uint64_t(1) << 20) / e.unit.size());
        std::string block;
        for (uint64_t i = 0; i < per_block && i < e.repeats; ++i) block += e.unit;
        const uint64_t blocks = e.unit.empty() ? 0 : e.repeats / per_block;
        std::string tail;
        for (uint64_t i = blocks * per_block; i < e.repeats; ++i) tail += e.unit;
        tail += e.suffix;

        std::string data = deflate_segment(e.prefix, Z_FULL_FLUSH);
        uint32_t crc = crc_of(e.prefix);
        if (blocks) {
            const std::string packed = deflate_segment(block, Z_FULL_FLUSH);
            const uint32_t block_crc = crc_of(block);
            data.reserve(data.size() + packed.size() * blocks);
            for (uint64_t b = 0; b < blocks; ++b) {
                data += packed;
                crc = static_cast<uint32_t>(crc32_combine(crc, block_crc, static_cast<z_off_t>(block.size())));
            }
        }
        data += deflate_segment(tail, Z_FINISH);
        crc = static_cast<uint32_t>(crc32_combine(crc, crc_of(tail), static_cast<z_off_t>(tail.size())));
        const uint64_t size = e.prefix.size() + blocks * block.size() + tail.size();

        const auto offset = static_cast<uint32_t>(out.size());
        const std::string& first = e.names.front();
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 8);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, static_cast<uint32_t>(data.size()));
        put32(out, static_cast<uint32_t>(size));
        put16(out, static_cast<uint32_t>(first.size()));
        put16(out, 0);
        out += first;
        out += data;
        for (const std::string& name : e.names)
            central.push_back({name, crc, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(size), offset});
    }
    const auto directory = static_cast<uint32_t>(out.size());
    for (const Central& c : central) {
        put32(out, 0x02014b50);
        put16(out, 20);
        put16(out, 20);
        put16(out, 0);
        put16(out, 8);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, c.crc);
        put32(out, c.compressed);
        put32(out, c.size);
        put16(out, static_cast<uint32_t>(c.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, c.offset);
        out += c.name;
    }
    const auto directory_size = static_cast<uint32_t>(out.size() - directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(central.size()));
    put16(out, static_cast<uint32_t>(central.size()));
    put32(out, directory_size);
    put32(out, directory);
    put16(out, 0);
    return out;
}

inline std::vector<std::string> page_part_names(int from, int to) {
    std::vector<std::string> names;
    for (int j = from; j <= to; ++j) names.push_back("visio/pages/page" + std::to_string(j) + ".xml");
    return names;
}

// " a0="0" a1="1" ..." with count distinct names.
inline std::string many_attributes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return out;
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Case {
    const char* name;
    const char* file_name;
    std::function<void(const std::filesystem::path&)> write;  // creates the file at the path
    // Empty: the file opens and check tells whether the drawing is right; otherwise the
    // message must begin with it.
    std::string error;
    std::function<bool(const DiagramDocument&)> check = {};
};

inline std::vector<Case> make_cases() {
    namespace fs = std::filesystem;
    const uint64_t mib = uint64_t(1) << 20;
    const std::string shape = "<Shape></Shape>";
    auto package = [](std::vector<Entry> entries) {
        return [entries](const fs::path& p) { write_bytes(p, zip_of(entries)); };
    };
    // Entries built only when the file is written: every test program lists the cases at start.
    auto lazy_package = [](std::function<std::vector<Entry>()> entries) {
        return [entries](const fs::path& p) { write_bytes(p, zip_of(entries())); };
    };
    auto page_part = [](std::string body) {
        return Entry{{"visio/pages/page1.xml"}, "<PageContents><Shapes>" + body, "", 0, "</Shapes></PageContents>"};
    };
    auto only_page = [](size_t shapes) {
        return [shapes](const DiagramDocument& d) { return d.pages.size() == 1 && d.pages[0].shapes.size() == shapes; };
    };
    std::vector<Case> out;
    out.push_back({"32 names for one page part of 500 MiB of tiny shapes", "shapes.vsdx",
                   package({{page_part_names(1, 32), "<PageContents><Shapes>", shape, 500 * mib / shape.size(),
                             "</Shapes></PageContents>"}}),
                   "読み込みエラー: the package lists one entry's data under several names"});
    out.push_back({"a page part of 500 MiB of tiny shapes", "bomb.vsdx",
                   package({{page_part_names(1, 1), "<PageContents><Shapes>", shape, 500 * mib / shape.size(),
                             "</Shapes></PageContents>"}}),
                   "読み込みエラー: a package entry inflates to more than 128 times its size in the archive"});
    std::vector<Entry> parts;
    for (int j = 1; j <= 32; ++j)
        parts.push_back({page_part_names(j, j), "<PageContents><Shapes>", shape, 4 * mib / shape.size(),
                         "</Shapes></PageContents>"});
    out.push_back({"32 page parts of 4 MiB of tiny shapes", "many_shapes.vsdx", package(parts),
                   "読み込みエラー: the drawing holds more than 1000000 pages, shapes and connectors"});
    {
        std::vector<std::string> names = page_part_names(1, 32);
        names.push_back("visio/tolvane_model.json");
        names.push_back("visio/pages/pages.xml");
        out.push_back({"34 names for one entry of 500 MiB of blanks", "blanks.vsdx",
                       package({{names, "", std::string(1024, ' '), 500 * 1024, ""}}),
                       "読み込みエラー: the package lists one entry's data under several names"});
    }
    out.push_back({"a page part of 3 million Connect elements", "connects.vsdx",
                   package({{{"visio/pages/page1.xml"}, "<PageContents><Connects>",
                             "<Connect FromSheet=\"1\" FromCell=\"BeginX\" ToSheet=\"2\"/>", 3000000,
                             "</Connects></PageContents>"}}),
                   "読み込みエラー: a package entry inflates to more than 128 times its size in the archive"});
    {
        std::string pages = "[\"t\",[";
        std::string tail = "[\"\",\"A4Landscape\",[],[]]],0,1]";
        out.push_back({"a model part of 1.1 million empty pages", "pages.vsdx",
                       package({{{"visio/tolvane_model.json"}, pages, "[\"\",\"A4Landscape\",[],[]],", 1100000, tail}}),
                       "読み込みエラー: the drawing holds more than 1000000 pages, shapes and connectors"});
        out.push_back({"a drawing file of 1.1 million empty pages", "pages.tolv",
                       [pages, tail](const fs::path& p) {
                           std::string text = pages;
                           text.reserve(1100000 * 26 + 64);
                           for (int i = 0; i < 1100000; ++i) text += "[\"\",\"A4Landscape\",[],[]],";
                           write_bytes(p, text + tail);
                       },
                       "読み込みエラー: the drawing holds more than 1000000 pages, shapes and connectors"});
    }
    // The next two stay within what entries may inflate to beyond their compressed size.
    out.push_back({"pages.xml of 4 million pages", "page_table.vsdx",
                   package({{{"visio/pages/pages.xml"}, "<Pages>", "<Page></Page>", 4000000, "</Pages>"},
                            page_part("<Shape ID=\"3\"></Shape>")}),
                   "", only_page(1)});
    out.push_back({"deeply nested elements", "nested.vsdx",
                   package({{{"visio/pages/page1.xml"}, "<PageContents><Shapes><Shape ID=\"1\"></Shape>", "<a>",
                             60 * mib / 3, ""}}),
                   "", only_page(1)});
    out.push_back({"a Shape tag with 300,000 attributes", "shape_attributes.vsdx",
                   lazy_package([=] { return std::vector<Entry>{page_part("<Shape" + many_attributes(300000) + " ID=\"5\"></Shape>")}; }), "",
                   [](const DiagramDocument& d) { return d.pages.size() == 1 && d.pages[0].shapes.size() == 1 && d.next_id == 6; }});
    out.push_back({"a Page tag of pages.xml with 300,000 attributes", "page_attributes.vsdx",
                   lazy_package([=] {
                       return std::vector<Entry>{{{"visio/pages/pages.xml"}, "<Pages><Page" + many_attributes(300000) + " NameU=\"名前\"></Page></Pages>", "", 0, ""},
                                                 page_part("<Shape></Shape>")};
                   }),
                   "", [](const DiagramDocument& d) { return d.pages.size() == 1 && d.pages[0].name == "名前"; }});
    out.push_back({"a Cell tag of pages.xml with 300,000 attributes", "cell_attributes.vsdx",
                   lazy_package([=] {
                       return std::vector<Entry>{{{"visio/pages/pages.xml"},
                                                  "<Pages><Page><Cell" + many_attributes(300000) + " N=\"PageHeight\" V=\"11.6875\"/></Page></Pages>", "", 0, ""},
                                                 page_part("<Shape></Shape>")};
                   }),
                   "", [](const DiagramDocument& d) { return d.pages.size() == 1 && d.pages[0].page_size == PageSize::A4Portrait; }});
    out.push_back({"a comment with an apostrophe in the document type", "doctype.vsdx",
                   package({{{"visio/pages/page1.xml"}, "<!DOCTYPE x [ <!-- don't --> <?pi it's ?> ]><PageContents><Shapes>"
                             "<Shape ID=\"2\"></Shape><Shape ID=\"3\"></Shape></Shapes></PageContents>", "", 0, ""}}),
                   "", only_page(2)});
    out.push_back({"a model part with a number beyond the float range", "number.vsdx",
                   package({{{"visio/tolvane_model.json"},
                             "[\"t\",[[\"p\",\"A4Landscape\",[[1,\"Cloud\",1e39,-1e39,3,4,\"\",[1,2,3,4],[1,2,3,4],[1,2,3,4],1,14,"
                             "\"Flat\",\"Solid\"]],[]]],0,2]", "", 0, ""}}),
                   "", [](const DiagramDocument& d) {
                       return d.pages.size() == 1 && d.pages[0].shapes.size() == 1 && d.pages[0].shapes[0].kind == ShapeKind::Cloud &&
                              d.pages[0].shapes[0].x == FLT_MAX && d.pages[0].shapes[0].y == -FLT_MAX;
                   }});
    out.push_back({"an end record listing 5 million entries", "entries.vsdx",
                   [](const fs::path& p) {
                       using detail::put16;
                       using detail::put32;
                       std::string z;  // the ZIP64 end record, its locator and the end record
                       put32(z, 0x06064b50);
                       put32(z, 44), put32(z, 0);
                       put16(z, 45), put16(z, 45);
                       put32(z, 0), put32(z, 0);
                       for (int i = 0; i < 2; ++i) put32(z, 5000000), put32(z, 0);
                       put32(z, 0), put32(z, 0);  // directory size
                       put32(z, 0), put32(z, 0);  // directory offset
                       put32(z, 0x07064b50);
                       put32(z, 0);
                       put32(z, 0), put32(z, 0);  // where the ZIP64 end record is
                       put32(z, 1);
                       put32(z, 0x06054b50);
                       put16(z, 0), put16(z, 0), put16(z, 0xFFFF), put16(z, 0xFFFF);
                       put32(z, 0xFFFFFFFF), put32(z, 0xFFFFFFFF);
                       put16(z, 0);
                       write_bytes(p, z);
                   },
                   "読み込みエラー: the package lists more than 1000016 entries"});
#ifndef _WIN32
    out.push_back({"a FIFO", "fifo.vsdx", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
                   "読み込みエラー: not a regular file"});
#endif
    out.push_back({"a sparse file of 3 GiB", "huge.tolv",
                   [](const fs::path& p) {
                       write_bytes(p, "{");
                       fs::resize_file(p, uint64_t(3) << 30);
                   },
                   "読み込みエラー: the file is larger than 2 GiB"});
    return out;
}

inline const std::vector<Case>& cases() {
    static const std::vector<Case> all = make_cases();
    return all;
}

}  // namespace tolvane::crafted
