#pragma once
// Shapes of a page by id: the first shape with each id, found without scanning the list.
#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <vector>

#include "model/model.h"

namespace tolvane {

class ShapeIndex {
public:
    // The shapes must outlive the index and keep their places while it is used. A list of 2^31
    // shapes or more (far beyond what a file may hold) is not indexed: nothing is found in it.
    explicit ShapeIndex(std::span<const DiagramShape> shapes) { rebuild(shapes); }
    explicit ShapeIndex(const DiagramPage& page) : ShapeIndex(std::span<const DiagramShape>(page.shapes)) {}
    ShapeIndex() = default;

    // Indexes `shapes` instead, keeping the storage already allocated (for an index rebuilt on
    // every frame).
    void rebuild(std::span<const DiagramShape> shapes);
    // The same, with `ids[i]` the id of `shapes[i]`: read from there, a compact copy, instead.
    void rebuild(std::span<const DiagramShape> shapes, std::span<const uint64_t> ids);

    // The same shapes, with the same ids in the same order, at `shapes` (an empty span: the index
    // refers to no shapes, and finds none, until given them again).
    void rebind(std::span<const DiagramShape> shapes) { shapes_ = shapes; }

    // The first shape with `id`, or null.
    const DiagramShape* find(uint64_t id) const {
        const int32_t i = position(id);
        return i < 0 || static_cast<size_t>(i) >= shapes_.size() ? nullptr : &shapes_[static_cast<size_t>(i)];
    }
    // Where in the shapes the first one with `id` is, or -1.
    int32_t position(uint64_t id) const {
        // One unsigned comparison: an id below the base wraps around past the table's size.
        const uint64_t k = id - base_;
        if (k < table_size_) return table_[static_cast<size_t>(k)];
        return table_size_ != 0 ? -1 : position_sorted(id);
    }
    // The lowest and highest id when the index keeps a table over that range.
    std::optional<std::pair<uint64_t, uint64_t>> dense_range() const {
        if (table_.empty()) return std::nullopt;
        return std::pair<uint64_t, uint64_t>{base_, base_ + table_.size() - 1};
    }
    // The same shape in `shapes`, the list the index was built on, for change.
    DiagramShape* find_mut(std::vector<DiagramShape>& shapes, uint64_t id) const {
        const DiagramShape* s = find(id);
        return s ? &shapes[static_cast<size_t>(s - shapes_.data())] : nullptr;
    }

private:
    int32_t position_sorted(uint64_t id) const;
    template <typename IdOf>
    void build(size_t count, IdOf id_of);

    struct Entry {
        uint64_t id;
        int32_t index;
    };
    std::span<const DiagramShape> shapes_;
    // Ids are usually a dense range, which a direct table serves; otherwise a sorted list is
    // searched.
    uint64_t base_ = 0;
    std::vector<int32_t> table_;
    uint64_t table_size_ = 0;  // table_.size(), kept for the lookup's one comparison
    std::vector<Entry> entries_;
};

}  // namespace tolvane
