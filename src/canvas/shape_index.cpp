/*
 * Builds one of two lookups: a direct table when the ids lie close together, otherwise entries
 * sorted by id for find_sorted to search by halves. Either way the first shape wins where ids
 * repeat.
 */
#include "canvas/shape_index.h"

#include <algorithm>

namespace tolvane {

void ShapeIndex::rebuild(std::span<const DiagramShape> shapes) {
    shapes_ = shapes;
    base_ = 0;
    table_.clear();
    entries_.clear();
    if (shapes.empty()) return;
    uint64_t lo = shapes[0].id, hi = shapes[0].id;
    for (const auto& s : shapes) {
        lo = std::min(lo, s.id);
        hi = std::max(hi, s.id);
    }
    // Ten shapes may span a difference of up to 103. Positions must also fit the table's int32_t,
    // where -1 marks an unused id.
    if (hi - lo < 4 * shapes.size() + 64 && shapes.size() < INT32_MAX) {
        base_ = lo;
        table_.assign(static_cast<size_t>(hi - lo + 1), -1);
        // Runs backwards so that the earliest duplicate is written last and stays.
        for (size_t i = shapes.size(); i-- > 0;) table_[static_cast<size_t>(shapes[i].id - lo)] = static_cast<int32_t>(i);
        return;
    }
    entries_.reserve(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) entries_.push_back({shapes[i].id, i});
    // Stability keeps duplicates in list order, so lower_bound lands on the first.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

const DiagramShape* ShapeIndex::find_sorted(uint64_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
    if (it == entries_.end() || it->id != id) return nullptr;
    return &shapes_[it->index];
}

}  // namespace tolvane
