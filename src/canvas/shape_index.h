#pragma once
// Shapes of a page by id: the first shape with each id, found without scanning the list.
#include <cstdint>
#include <span>
#include <vector>

#include "model/model.h"

namespace tolvane {

class ShapeIndex {
public:
    // The shapes must outlive the index and keep their places while it is used.
    explicit ShapeIndex(std::span<const DiagramShape> shapes);
    explicit ShapeIndex(const DiagramPage& page) : ShapeIndex(std::span<const DiagramShape>(page.shapes)) {}

    // The first shape with `id`, or null.
    const DiagramShape* find(uint64_t id) const;
    // The same shape in `shapes`, the list the index was built on, for change.
    DiagramShape* find_mut(std::vector<DiagramShape>& shapes, uint64_t id) const {
        const DiagramShape* s = find(id);
        return s ? &shapes[static_cast<size_t>(s - shapes_.data())] : nullptr;
    }

private:
    struct Entry {
        uint64_t id;
        size_t index;
    };
    std::span<const DiagramShape> shapes_;
    // Ids are usually a dense range, which a direct table serves; otherwise a sorted list is
    // searched.
    uint64_t base_ = 0;
    std::vector<int32_t> table_;
    std::vector<Entry> entries_;
};

}  // namespace tolvane
