#pragma once
// Boxes found by where they are without visiting them all: a packed tree built once for a set of
// boxes that stays as it is, then asked many times.
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "geometry/geometry.h"

namespace tolvane {

// Every item has a normalized box and three measures (a line's width, a text's bytes, ...). A
// node keeps the union of its items' boxes and the largest of each measure, so a test that can
// only turn true as the box or a measure grows, asked of a node, holds for the node whenever it
// holds for an item under it. NaN in a box or a measure is left out of a node's values; the
// item's own test still sees it.
class BoxTree {
public:
    using Measures = std::array<float, 3>;
    struct Item {
        Rect box;
        Measures measures;
        uint32_t id;  // the caller's number for the item
    };

    // Replaces the items; every id must be below `ids_below`, and no two alike.
    void build(std::vector<Item> items, uint32_t ids_below);
    void clear();

    // The ids of the items for which `may(box, measures)` holds, ascending, into `out`. `may`
    // must be a test of the kind above: it is asked of nodes too, and an item is found only when
    // its node's test held.
    template <class May>
    void find(const May& may, std::vector<uint32_t>& out) {
        out.clear();
        if (levels_.empty()) return;
        size_t lo = marks_.size(), hi = 0;
        stack_.clear();
        const auto& top = levels_.back();
        for (uint32_t i = 0; i < top.size(); ++i) stack_.push_back({static_cast<uint32_t>(levels_.size() - 1), i});
        while (!stack_.empty()) {
            const auto [level, at] = stack_.back();
            stack_.pop_back();
            const Node& node = levels_[level][at];
            if (!may(node.box, node.measures)) continue;
            if (level > 0) {
                for (uint32_t c = node.first; c < node.first + node.count; ++c) stack_.push_back({level - 1, c});
                continue;
            }
            for (uint32_t k = node.first; k < node.first + node.count; ++k) {
                const Item& item = items_[k];
                if (!may(item.box, item.measures)) continue;
                const size_t word = item.id / 64;
                marks_[word] |= uint64_t(1) << (item.id % 64);
                lo = word < lo ? word : lo;
                hi = word > hi ? word : hi;
            }
        }
        for (size_t w = lo; w <= hi && w < marks_.size(); ++w) {
            for (uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
                out.push_back(static_cast<uint32_t>(w * 64 + static_cast<unsigned>(std::countr_zero(bits))));
            marks_[w] = 0;
        }
    }

    struct Node {
        Rect box;
        Measures measures;
        uint32_t first, count;  // its children in the level below, or its items in items_
    };
private:
    struct Visit {
        uint32_t level, at;
    };
    std::vector<Item> items_;
    std::vector<std::vector<Node>> levels_;  // [0]: the leaves over items_; the last: the top
    std::vector<uint64_t> marks_;            // a bit per id, clear between finds
    std::vector<Visit> stack_;
};

}  // namespace tolvane
