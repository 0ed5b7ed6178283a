#pragma once
// What one open may read, so that a crafted file ends in a message within seconds and bounded
// memory rather than exhausting the machine. The bounds lie far beyond any drawing the editor
// can work with.
#include <cstdint>
#include <string>

namespace tolvane {

class ReadBudget {
public:
    // Inflated bytes across every package entry read.
    static constexpr uint64_t kMaxBytes = uint64_t(256) << 20;
    // Pages, shapes and connectors together, and the Connect records of page parts.
    static constexpr uint64_t kMaxItems = 1000000;

    explicit ReadBudget(uint64_t max_bytes = kMaxBytes, uint64_t max_items = kMaxItems)
        : max_bytes_(max_bytes), max_items_(max_items), bytes_left_(max_bytes), items_left_(max_items) {}

    // Each takes its share; false once the bound is passed, and the reason stays.
    bool take_bytes(uint64_t n) {
        if (n <= bytes_left_) {
            bytes_left_ -= n;
            return true;
        }
        bytes_left_ = 0;
        if (reason_.empty()) reason_ = "the package inflates to more than " + amount(max_bytes_);
        return false;
    }
    bool take_items(uint64_t n = 1) {
        if (n <= items_left_) {
            items_left_ -= n;
            return true;
        }
        items_left_ = 0;
        if (reason_.empty())
            reason_ = "the drawing holds more than " + std::to_string(max_items_) + " pages, shapes and connectors";
        return false;
    }

    uint64_t bytes_left() const { return bytes_left_; }
    bool exceeded() const { return !reason_.empty(); }
    // The cause for the message, in the form of a system's reason (no prefix).
    const std::string& reason() const { return reason_; }

private:
    static std::string amount(uint64_t bytes) {
        if (bytes % (uint64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
        return std::to_string(bytes) + " bytes";
    }

    uint64_t max_bytes_, max_items_;
    uint64_t bytes_left_, items_left_;
    std::string reason_;
};

}  // namespace tolvane
