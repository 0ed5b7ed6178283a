#pragma once
// Thin ZIP archive writer and reader over libzip, both working on bytes in memory: the
// finished archive is written to disk in one atomic step, and a file read once serves both
// the package and the JSON reading.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "model/read_budget.h"

struct zip;
struct zip_source;

namespace tolvane {

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds one entry, Deflate level 6, dated 1980-01-01 00:00, no Unix permissions.
    // Both return libzip's reason on failure.
    Status start_entry(std::string_view name, std::string_view bytes, bool* write_failed);
    // The same, keeping the bytes without a copy until the archive is finished.
    Status start_entry(std::string_view name, std::string&& bytes, bool* write_failed);
    // Writes the central directory and hands back the whole archive.
    Result<std::string> finish();

private:
    Status add(std::string_view name, zip_source* src);
    std::deque<std::string> kept_;  // entry bytes libzip reads when the archive is finished
    zip_source* buffer_ = nullptr;
    zip* archive_ = nullptr;
    std::string open_error_;
};

class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(ZipReader&& other) noexcept;
    ZipReader& operator=(ZipReader&&) = delete;
    ZipReader(const ZipReader&) = delete;

    // Reads the central directory of the archive held in bytes.
    static Result<ZipReader> open(std::string bytes);
    // The same without a copy: the bytes must outlive the reader, which reads them in place.
    static Result<ZipReader> open_in_place(std::string_view bytes);
    // The same, refused with the budget's reason (and the budget exceeded) when the end
    // record lists more entries than the budget allows.
    static Result<ZipReader> open_in_place(std::string_view bytes, ReadBudget& budget);

    enum class Read { Ok, Missing, Unreadable, OverBudget };
    // Looks the entry up by its exact name and reads it whole, checking its CRC-32.
    // Missing: no such entry or it cannot be opened; Unreadable: its content fails;
    // OverBudget: it inflates to more than the budget has left. The bytes inflated are taken
    // from the budget whatever the outcome.
    Read read(std::string_view name, std::string& content, ReadBudget& budget) const;
    // The same with a budget of its own.
    Read read(std::string_view name, std::string& content) const;

    // The entry's size inflated and in the archive, as its directory entry gives them.
    struct Sizes {
        uint64_t inflated = 0, compressed = 0;
    };
    std::optional<Sizes> sizes(std::string_view name) const;

private:
    std::unique_ptr<std::string> owned_;  // the bytes of open, read in place
    zip* archive_ = nullptr;
    uint64_t archive_size_ = 0;  // no entry's compressed data can be larger
};

}  // namespace tolvane
