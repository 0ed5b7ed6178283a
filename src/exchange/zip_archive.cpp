#include "exchange/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tolvane {
namespace {

std::string error_text(zip_error_t* e) {
    std::string s = zip_error_strerror(e);
    return s;
}

std::string archive_error(zip_t* za) { return zip_strerror(za); }

uint64_t little_endian(std::string_view bytes, size_t at, int size) {
    uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

namespace {

struct EndRecord {
    uint64_t count = 0;           // entries listed
    uint64_t directory = 0;       // where the central directory starts
    uint64_t directory_size = 0;
};

std::optional<EndRecord> end_record(std::string_view bytes) {
    // The end record (22 bytes and a comment of at most 65535) closes the archive; the last
    // signature that leaves room for the record is taken.
    constexpr size_t kEnd = 22;
    if (bytes.size() < kEnd) return std::nullopt;
    const size_t lowest = bytes.size() > kEnd + 65535 ? bytes.size() - kEnd - 65535 : 0;
    for (size_t at = bytes.size() - kEnd + 1; at-- > lowest;) {
        if (little_endian(bytes, at, 4) != 0x06054b50) continue;
        EndRecord r{little_endian(bytes, at + 10, 2), little_endian(bytes, at + 16, 4), little_endian(bytes, at + 12, 4)};
        // Values beyond 16 or 32 bits are in the ZIP64 end record, which its locator 20 bytes
        // before this one points to.
        if (at >= 20 && little_endian(bytes, at - 20, 4) == 0x07064b50) {
            const uint64_t record = little_endian(bytes, at - 20 + 8, 8);
            if (bytes.size() >= 56 && record <= bytes.size() - 56 && little_endian(bytes, record, 4) == 0x06064b50) {
                if (r.count == 0xFFFF) r.count = little_endian(bytes, record + 32, 8);
                if (r.directory_size == 0xFFFFFFFF) r.directory_size = little_endian(bytes, record + 40, 8);
                if (r.directory == 0xFFFFFFFF) r.directory = little_endian(bytes, record + 48, 8);
            }
        }
        return r;
    }
    return std::nullopt;
}

// The local header offsets of the entries the central directory lists, or nothing when the
// directory cannot be walked (libzip then tells why).
std::optional<std::vector<uint64_t>> listed_offsets(std::string_view bytes, const EndRecord& end) {
    std::vector<uint64_t> offsets;
    uint64_t at = end.directory;
    for (uint64_t i = 0; i < end.count; ++i) {
        if (at > bytes.size() || bytes.size() - at < 46 || little_endian(bytes, at, 4) != 0x02014b50) return std::nullopt;
        const uint64_t name = little_endian(bytes, at + 28, 2), extra = little_endian(bytes, at + 30, 2),
                       comment = little_endian(bytes, at + 32, 2);
        if (bytes.size() - at - 46 < name + extra + comment) return std::nullopt;
        uint64_t offset = little_endian(bytes, at + 42, 4);
        if (offset == 0xFFFFFFFF) {
            // In the ZIP64 extra field, after the sizes that are there.
            for (uint64_t e = at + 46 + name, stop = e + extra; e + 4 <= stop;) {
                const uint64_t id = little_endian(bytes, e, 2), size = little_endian(bytes, e + 2, 2);
                if (id == 1) {
                    uint64_t field = e + 4;
                    if (little_endian(bytes, at + 24, 4) == 0xFFFFFFFF) field += 8;
                    if (little_endian(bytes, at + 20, 4) == 0xFFFFFFFF) field += 8;
                    if (field + 8 <= e + 4 + size && field + 8 <= stop) offset = little_endian(bytes, field, 8);
                    break;
                }
                e += 4 + size;
            }
        }
        offsets.push_back(offset);
        at += 46 + name + extra + comment;
    }
    return offsets;
}

// The index and the stat of the entry of that name, when there is one.
std::optional<std::pair<zip_uint64_t, zip_stat_t>> stat_entry(zip* archive, std::string_view name) {
    if (!archive) return std::nullopt;
    const std::string entry(name);
    const zip_int64_t idx = zip_name_locate(archive, entry.c_str(), ZIP_FL_ENC_RAW);
    if (idx < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(idx), 0, &st) < 0) return std::nullopt;
    return std::pair{static_cast<zip_uint64_t>(idx), st};
}

}  // namespace

ZipWriter::ZipWriter() {
    zip_error_t err;
    zip_error_init(&err);
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (buffer_) {
        zip_source_keep(buffer_);
        archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &err);
    }
    if (!archive_) open_error_ = error_text(&err);
    zip_error_fini(&err);
}

ZipWriter::~ZipWriter() {
    if (archive_) zip_discard(archive_);
    if (buffer_) zip_source_free(buffer_);
}

Status ZipWriter::start_entry(std::string_view name, std::string_view bytes, bool* write_failed) {
    *write_failed = false;
    if (!archive_) return Status::fail(open_error_);
    // libzip takes the bytes by pointer until the archive is closed, so it gets its own copy.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!copy) {
        *write_failed = true;
        return Status::fail(std::strerror(ENOMEM));
    }
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(copy, bytes.size(), 1, &err);
    if (!src) {
        std::free(copy);
        *write_failed = true;
        Status s = Status::fail(error_text(&err));
        zip_error_fini(&err);
        return s;
    }
    zip_error_fini(&err);
    return add(name, src);
}

Status ZipWriter::start_entry(std::string_view name, std::string&& bytes, bool* write_failed) {
    *write_failed = false;
    if (!archive_) return Status::fail(open_error_);
    const std::string& kept = kept_.emplace_back(std::move(bytes));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(kept.data(), kept.size(), 0, &err);
    if (!src) {
        *write_failed = true;
        Status s = Status::fail(error_text(&err));
        zip_error_fini(&err);
        return s;
    }
    zip_error_fini(&err);
    return add(name, src);
}

Status ZipWriter::add(std::string_view name, zip_source_t* src) {
    std::string entry(name);
    zip_int64_t idx = zip_file_add(archive_, entry.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(src);
        return Status::fail(archive_error(archive_));
    }
    auto i = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(archive_, i, ZIP_CM_DEFLATE, 6) < 0 ||
        zip_file_set_dostime(archive_, i, 0, 0x0021, 0) < 0 ||
        zip_file_set_external_attributes(archive_, i, 0, ZIP_OPSYS_DOS, 0) < 0)
        return Status::fail(archive_error(archive_));
    return Status::ok();
}

Result<std::string> ZipWriter::finish() {
    if (!archive_) return Result<std::string>::fail(open_error_);
    if (zip_close(archive_) < 0) {
        std::string why = archive_error(archive_);
        return Result<std::string>::fail(why);
    }
    archive_ = nullptr;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(buffer_) < 0) return Result<std::string>::fail(error_text(zip_source_error(buffer_)));
    std::string out;
    if (zip_source_stat(buffer_, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) out.resize(st.size);
    zip_int64_t n = zip_source_read(buffer_, out.data(), out.size());
    std::string why = n < 0 ? error_text(zip_source_error(buffer_)) : std::string();
    zip_source_close(buffer_);
    if (n < 0 || static_cast<zip_uint64_t>(n) != out.size()) return Result<std::string>::fail(why.empty() ? "short read" : why);
    return Result<std::string>::ok(std::move(out));
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : owned_(std::move(other.owned_)), archive_(other.archive_), archive_size_(other.archive_size_) {
    other.archive_ = nullptr;
}

Result<ZipReader> ZipReader::open(std::string bytes) {
    auto owned = std::make_unique<std::string>(std::move(bytes));
    Result<ZipReader> r = open_in_place(*owned);
    if (r) r->owned_ = std::move(owned);
    return r;
}

Result<ZipReader> ZipReader::open_in_place(std::string_view bytes, ReadBudget& budget) {
    if (std::optional<EndRecord> end = end_record(bytes)) {
        // The directory costs libzip time and memory for every entry it lists: the count is
        // bounded before it is read.
        if (!budget.allow_entries(end->count)) return Result<ZipReader>::fail(budget.reason());
        // Names that share one entry's data would let a small archive inflate it again and
        // again; no archive writer makes them.
        if (std::optional<std::vector<uint64_t>> offsets = listed_offsets(bytes, *end)) {
            std::sort(offsets->begin(), offsets->end());
            if (std::adjacent_find(offsets->begin(), offsets->end()) != offsets->end()) {
                budget.refuse_archive("the package lists one entry's data under several names");
                return Result<ZipReader>::fail(budget.reason());
            }
        }
    }
    return open_in_place(bytes);
}

Result<ZipReader> ZipReader::open_in_place(std::string_view bytes) {
    ZipReader r;
    r.archive_size_ = bytes.size();
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (src) {
        r.archive_ = zip_open_from_source(src, ZIP_RDONLY, &err);
        if (!r.archive_) zip_source_free(src);
    }
    if (!r.archive_) {
        std::string why = error_text(&err);
        zip_error_fini(&err);
        return Result<ZipReader>::fail(why);
    }
    zip_error_fini(&err);
    return Result<ZipReader>::ok(std::move(r));
}

std::optional<ZipReader::Sizes> ZipReader::sizes(std::string_view name) const {
    const auto found = stat_entry(archive_, name);
    if (!found || !(found->second.valid & ZIP_STAT_SIZE) || !(found->second.valid & ZIP_STAT_COMP_SIZE))
        return std::nullopt;
    return Sizes{found->second.size, found->second.comp_size};
}

ZipReader::Read ZipReader::read(std::string_view name, std::string& content) const {
    ReadBudget budget;
    return read(name, content, budget);
}

ZipReader::Read ZipReader::read(std::string_view name, std::string& content, ReadBudget& budget) const {
    content.clear();
    const auto found = stat_entry(archive_, name);
    if (!found) return Read::Missing;
    const auto& [i, st] = *found;
    if (!(st.valid & ZIP_STAT_SIZE)) return Read::Unreadable;
    zip_file_t* f = zip_fopen_index(archive_, i, 0);
    if (!f) return Read::Missing;
    // Reading stops once the content passes what the header claims (a lie) or what the
    // budget has left. The buffer is reserved only up to the smaller of the two and filled
    // with what actually comes out, so a claim of a huge size costs nothing. The compressed
    // size is a claim too: it counts for no more than the archive holds.
    const uint64_t compressed =
        std::min<uint64_t>((st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0, archive_size_);
    const uint64_t left = budget.inflate_limit(compressed);
    const uint64_t limit = std::min<uint64_t>(st.size, left);
    constexpr size_t chunk = 64 * 1024;
    content.reserve(static_cast<size_t>(limit) + chunk);
    Read result = Read::Ok;
    size_t got = 0;
    while (got <= limit) {
        content.resize(got + chunk);
        zip_int64_t n = zip_fread(f, content.data() + got, chunk);
        if (n < 0) result = Read::Unreadable;  // also where libzip reports a CRC-32 mismatch
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    zip_fclose(f);
    if (result == Read::Ok) {
        if (got > st.size) result = Read::Unreadable;
        else if (got > left) result = Read::OverBudget;
        else if (got != st.size) result = Read::Unreadable;
    }
    if (!budget.take_inflated(got, compressed) && result == Read::Ok) result = Read::OverBudget;
    content.resize(result == Read::Ok ? got : 0);
    return result;
}

}  // namespace tolvane
