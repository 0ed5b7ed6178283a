/*
 * Maps shape ids to list positions, through a direct table when the ids lie close together and a
 * sorted list otherwise. A table size of zero sends a lookup to the sorted list, so build clears
 * both forms before filling one.
 */
#include "geometry/shape_index.h"

#include <algorithm>

namespace tolvane {

template <typename IdOf>
void ShapeIndex::build(size_t count, IdOf id_of) {
    base_ = 0;
    table_.clear();
    table_size_ = 0;
    entries_.clear();
    if (count == 0 || count >= INT32_MAX) return;
    uint64_t lo = id_of(0), hi = lo;
    for (size_t i = 1; i < count; ++i) {
        lo = std::min(lo, id_of(i));
        hi = std::max(hi, id_of(i));
    }
    // Ten shapes allow a spread below 104: ids 1 to 100 get a table, ids 1 and 1000 do not.
    if (hi - lo < 4 * count + 64) {
        base_ = lo;
        table_.assign(static_cast<size_t>(hi - lo + 1), -1);
        // Filled from the back, so the first of several shapes with one id is written last and
        // wins.
        for (size_t i = count; i-- > 0;) table_[static_cast<size_t>(id_of(i) - lo)] = static_cast<int32_t>(i);
        table_size_ = table_.size();
        return;
    }
    entries_.reserve(count);
    for (size_t i = 0; i < count; ++i) entries_.push_back({id_of(i), static_cast<int32_t>(i)});
    // Stable, so equal ids stay in list order and lower_bound lands on the first.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

void ShapeIndex::rebuild(std::span<const DiagramShape> shapes) {
    shapes_ = shapes;
    build(shapes.size(), [shapes](size_t i) { return shapes[i].id; });
}

void ShapeIndex::rebuild(std::span<const DiagramShape> shapes, std::span<const uint64_t> ids) {
    shapes_ = shapes;
    build(shapes.size(), [ids](size_t i) { return ids[i]; });
}

int32_t ShapeIndex::position_sorted(uint64_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
    if (it == entries_.end() || it->id != id) return -1;
    return it->index;
}

}  // namespace tolvane
