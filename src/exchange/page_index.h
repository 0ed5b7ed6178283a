#pragma once
// Shape lookup by id for the writers; the first shape with an id wins.
#include <cstdint>
#include <unordered_map>

#include "model/model.h"

namespace tolvane {

class ShapeIndex {
public:
    explicit ShapeIndex(const DiagramPage& page) {
        by_id_.reserve(page.shapes.size());
        for (const DiagramShape& s : page.shapes) by_id_.emplace(s.id, &s);
    }
    const DiagramShape* find(uint64_t id) const {
        auto it = by_id_.find(id);
        return it == by_id_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<uint64_t, const DiagramShape*> by_id_;
};

}  // namespace tolvane
