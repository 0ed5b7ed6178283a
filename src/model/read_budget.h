#pragma once
// What one open may read, so that a crafted file ends in a message within seconds and bounded
// memory rather than exhausting the machine. The bounds are those of the largest drawing the
// editor opens: a million pages, shapes and connectors with their texts. The writers refuse a
// drawing beyond them (see save_document), so every drawing the editor saves opens again.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/byte_amount.h"

namespace tolvane {

class ReadBudget {
public:
    // Inflated bytes across every package entry read: a package of a million items with short
    // texts inflates to about 1.6 GiB, its model part and its page parts together.
    static constexpr uint64_t kMaxBytes = uint64_t(2) << 30;
    // Pages, shapes and connectors together.
    static constexpr uint64_t kMaxItems = 1000000;
    // The Connect records of page parts: two for each connector.
    static constexpr uint64_t kConnectsPerItem = 2;
    // Entries a package lists: one page part for each page and the package's nine other parts.
    static constexpr uint64_t kMaxEntries = kMaxItems + 16;
    // An entry inflates to at most kMaxRatio times its compressed size, plus what is left of
    // kFreeBytes shared by all entries read: the editor's parts compress far less (about 30
    // times for a large drawing), a deflate bomb a thousand times.
    static constexpr uint64_t kMaxRatio = 128;
    static constexpr uint64_t kFreeBytes = uint64_t(64) << 20;

    explicit ReadBudget(uint64_t max_bytes = kMaxBytes, uint64_t max_items = kMaxItems)
        : max_bytes_(max_bytes), max_items_(max_items), bytes_left_(max_bytes), items_left_(max_items),
          connects_left_(kConnectsPerItem * max_items) {}

    // Each takes its share; false once the bound is passed, and the reason stays.
    bool take_bytes(uint64_t n) {
        if (take_from(bytes_left_, n)) return true;
        refuse("the package inflates to more than " + byte_amount_text(max_bytes_));
        return false;
    }
    bool take_items(uint64_t n = 1) {
        if (take_from(items_left_, n)) return true;
        refuse("the drawing holds more than " + std::to_string(max_items_) + " pages, shapes and connectors");
        return false;
    }
    bool take_connects(uint64_t n = 1) {
        if (take_from(connects_left_, n)) return true;
        refuse("the drawing holds more than " + std::to_string(kConnectsPerItem * max_items_) + " Connect records");
        return false;
    }
    // The most an entry of `compressed` bytes in the archive may inflate to.
    uint64_t inflate_limit(uint64_t compressed) const {
        const uint64_t backed = backed_by(compressed);
        return std::min(bytes_left_, backed > UINT64_MAX - free_left_ ? UINT64_MAX : backed + free_left_);
    }
    // Takes an entry that inflated to `inflated` bytes from `compressed` ones.
    bool take_inflated(uint64_t inflated, uint64_t compressed) {
        const uint64_t backed = backed_by(compressed);
        if (inflated > backed) {
            if (inflated - backed > free_left_ && inflated <= bytes_left_) {
                free_left_ = 0;
                refuse("a package entry inflates to more than " + std::to_string(kMaxRatio) +
                       " times its size in the archive");
                return false;
            }
            free_left_ -= std::min(free_left_, inflated - backed);
        }
        return take_bytes(inflated);
    }
    // A reason of the archive's own, such as several names for one entry.
    void refuse_archive(std::string why) { refuse(std::move(why)); }

    // Checked once, from the archive's end record, before its directory is read.
    bool allow_entries(uint64_t n) {
        if (n <= kMaxEntries) return true;
        refuse("the package lists more than " + std::to_string(kMaxEntries) + " entries");
        return false;
    }

    uint64_t bytes_left() const { return bytes_left_; }
    bool exceeded() const { return !reason_.empty(); }
    // The cause for the message, in the form of a system's reason (no prefix).
    const std::string& reason() const { return reason_; }

private:
    // Takes n from what is left, or empties it: false when n is more than that.
    static bool take_from(uint64_t& left, uint64_t n) {
        if (n <= left) {
            left -= n;
            return true;
        }
        left = 0;
        return false;
    }
    // What `compressed` bytes in the archive may inflate to by the ratio alone.
    static uint64_t backed_by(uint64_t compressed) {
        return compressed > UINT64_MAX / kMaxRatio ? UINT64_MAX : compressed * kMaxRatio;
    }

    void refuse(std::string why) {
        if (reason_.empty()) reason_ = std::move(why);
    }

    uint64_t max_bytes_, max_items_;
    uint64_t bytes_left_, items_left_, connects_left_;
    uint64_t free_left_ = kFreeBytes;
    std::string reason_;
};

}  // namespace tolvane
