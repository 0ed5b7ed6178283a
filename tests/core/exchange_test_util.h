#pragma once
// Helpers shared by the exchange tests: a temporary folder and archive inspection.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/zip_archive.h"
#include "model/model.h"
#include "platform/files.h"

namespace tolvane::testing {

// Whether this build runs under the address sanitizer (GCC and Clang spell it differently).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The text's lines without their line feeds.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A file's bytes, or a marker no real content equals.
inline std::string read_all(const std::filesystem::path& p) {
    Result<std::string> r = read_file_bytes(p);
    return r ? *r : std::string("<unreadable>");
}

// Puts bytes in a file the way another program would, without the project's writer.
inline void write_raw(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("tolvane_exchange_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const {
        return path_ / std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
    }

private:
    std::filesystem::path path_;
};

// One central directory record of an archive.
struct CentralEntry {
    std::string name;
    uint16_t made_by = 0, flags = 0, method = 0, time = 0, date = 0, extra_length = 0;
    uint32_t external = 0;
    uint16_t local_extra_length = 0, local_time = 0, local_date = 0;
};

// Walks the central directory of an archive without libzip, so the test sees the bytes as
// another program would.
inline std::vector<CentralEntry> central_directory(const std::string& zip) {
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(zip[at]) | uint8_t(zip[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    std::vector<CentralEntry> out;
    size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos || eocd + 22 > zip.size()) return out;
    size_t count = u16(eocd + 10);
    size_t at = u32(eocd + 16);
    for (size_t i = 0; i < count && at + 46 <= zip.size() && u32(at) == 0x02014b50; ++i) {
        CentralEntry e;
        e.made_by = u16(at + 4);
        e.flags = u16(at + 8);
        e.method = u16(at + 10);
        e.time = u16(at + 12);
        e.date = u16(at + 14);
        size_t name_len = u16(at + 28);
        e.extra_length = u16(at + 30);
        size_t comment_len = u16(at + 32);
        e.external = u32(at + 38);
        size_t local = u32(at + 42);
        e.name = zip.substr(at + 46, name_len);
        if (local + 30 <= zip.size()) {
            e.local_time = u16(local + 10);
            e.local_date = u16(local + 12);
            e.local_extra_length = u16(local + 28);
        }
        out.push_back(e);
        at += 46 + name_len + e.extra_length + comment_len;
    }
    return out;
}

// An archive of the given entries, in the order given.
inline std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    ZipWriter zip;
    bool failed = false;
    for (auto& [name, bytes] : entries) zip.start_entry(name, bytes, &failed);
    return *zip.finish();
}

// A page with one shape of each kind and a connector between neighbours.
inline DiagramDocument sample_document() {
    DiagramDocument doc = new_document();
    doc.title = "見本 & <試験>";
    DiagramPage& p = doc.pages[0];
    p.name = "ページ & 1";
    uint64_t id = 1;
    for (int k = 0; k < kShapeKindCount; ++k) {
        p.shapes.push_back(new_shape(id++, static_cast<ShapeKind>(k), 20.0f + 150.0f * (k % 7), 20.0f + 120.0f * (k / 7),
                                     "図形 " + std::to_string(k) + " & \"引用\""));
    }
    for (int k = 0; k + 1 < kShapeKindCount; ++k) {
        DiagramConnector c;
        c.id = id++;
        c.from_shape_id = uint64_t(k + 1);
        c.from_port = static_cast<PortSide>(k % 5);
        c.to_shape_id = uint64_t(k + 2);
        c.to_port = static_cast<PortSide>((k + 2) % 5);
        c.label = k % 3 ? "" : "はい <" + std::to_string(k) + ">";
        c.stroke_color = ColorRgba{uint8_t(k * 9), 0x5E, 0xA8, 255};
        c.stroke_width = 2.0f;
        p.connectors.push_back(c);
    }
    DiagramPage second = default_page();
    second.name = "二枚目";
    second.page_size = PageSize::A4Portrait;
    second.shapes.push_back(new_shape(id++, ShapeKind::Database, 300, 400, "DB"));
    doc.pages.push_back(second);
    doc.next_id = id;
    return doc;
}

}  // namespace tolvane::testing
