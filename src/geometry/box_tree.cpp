#include "geometry/box_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {

constexpr uint32_t kFanOut = 16;

// A centre coordinate as a sort key: NaN sorts last, so the order stays a strict weak one.
float sort_key(float a, float b) {
    const float c = (a + b) / 2;
    return std::isnan(c) ? std::numeric_limits<float>::infinity() : c;
}

// Grows `into` to hold `box` and `m`; comparisons with NaN are false, so NaN is left out.
void take(Rect& into, BoxTree::Measures& into_m, const Rect& box, const BoxTree::Measures& m) {
    if (box.min.x < into.min.x) into.min.x = box.min.x;
    if (box.min.y < into.min.y) into.min.y = box.min.y;
    if (box.max.x > into.max.x) into.max.x = box.max.x;
    if (box.max.y > into.max.y) into.max.y = box.max.y;
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i] > into_m[i]) into_m[i] = m[i];
}

constexpr float kInf = std::numeric_limits<float>::infinity();
const Rect kEmpty{{kInf, kInf}, {-kInf, -kInf}};
const BoxTree::Measures kNoMeasures{-kInf, -kInf, -kInf};


// Sort-tile-recursive packing of items [first, last): vertical slices by centre x, each sorted by
// centre y, cut into leaves of kFanOut items, appended to `leaves`.
void pack(std::vector<BoxTree::Item>& items, size_t first, size_t last, std::vector<BoxTree::Node>& leaves) {
    using Item = BoxTree::Item;
    const size_t n = last - first;
    if (n == 0) return;
    const auto begin = items.begin() + static_cast<std::ptrdiff_t>(first);
    const size_t count = (n + kFanOut - 1) / kFanOut;
    const size_t slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const size_t per_slice = ((count + slices - 1) / slices) * kFanOut;
    const auto by = [](auto key) {
        return [key](const Item& a, const Item& b) { return key(a) < key(b); };
    };
    std::sort(begin, begin + static_cast<std::ptrdiff_t>(n),
              by([](const Item& i) { return sort_key(i.box.min.x, i.box.max.x); }));
    for (size_t at = 0; at < n; at += per_slice)
        std::sort(begin + static_cast<std::ptrdiff_t>(at), begin + static_cast<std::ptrdiff_t>(std::min(n, at + per_slice)),
                  by([](const Item& i) { return sort_key(i.box.min.y, i.box.max.y); }));
    for (size_t at = first; at < last; at += kFanOut) {
        BoxTree::Node node{kEmpty, kNoMeasures, static_cast<uint32_t>(at),
                           static_cast<uint32_t>(std::min<size_t>(kFanOut, last - at))};
        for (uint32_t k = node.first; k < node.first + node.count; ++k)
            take(node.box, node.measures, items[k].box, items[k].measures);
        leaves.push_back(node);
    }
}

// An item's size for telling the few far larger than the rest apart: its width plus its height.
float size_of(const BoxTree::Item& i) { return (i.box.max.x - i.box.min.x) + (i.box.max.y - i.box.min.y); }

}  // namespace

void BoxTree::clear() {
    items_.clear();
    levels_.clear();
    marks_.clear();
}

void BoxTree::build(std::vector<Item> items, uint32_t ids_below) {
    clear();
    items_ = std::move(items);
    marks_.assign((static_cast<size_t>(ids_below) + 63) / 64, 0);
    const size_t n = items_.size();
    if (n == 0) return;

    // Items many times the usual size (a connector across the page) are packed apart: among the
    // others, a leaf would hold its neighbours for every view the large one reaches.
    std::vector<float> sizes(n);
    for (size_t i = 0; i < n; ++i) sizes[i] = std::isnan(size_of(items_[i])) ? 0.0f : size_of(items_[i]);
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(n / 2), sizes.end());
    const float large = 8 * sizes[n / 2];
    const auto usual = std::partition(items_.begin(), items_.end(), [large](const Item& i) { return !(size_of(i) > large); });
    const size_t usual_count = static_cast<size_t>(usual - items_.begin());

    std::vector<Node> level;
    pack(items_, 0, usual_count, level);
    pack(items_, usual_count, n, level);
    levels_.push_back(std::move(level));
    // Upper levels group neighbours of the level below, which the packing keeps close together.
    while (levels_.back().size() > kFanOut) {
        const std::vector<Node>& below = levels_.back();
        std::vector<Node> up;
        for (size_t at = 0; at < below.size(); at += kFanOut) {
            Node node{kEmpty, kNoMeasures, static_cast<uint32_t>(at),
                      static_cast<uint32_t>(std::min<size_t>(kFanOut, below.size() - at))};
            for (uint32_t k = node.first; k < node.first + node.count; ++k)
                take(node.box, node.measures, below[k].box, below[k].measures);
            up.push_back(node);
        }
        levels_.push_back(std::move(up));
    }
}

}  // namespace tolvane
