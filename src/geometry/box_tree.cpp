#include "geometry/box_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {

constexpr uint32_t kFanOut = 16;

// The range the middle 98 % of the finite values span (the outliers go to the outer steps).
std::pair<float, float> middle_range(std::vector<float>& values) {
    if (values.empty()) return {0.0f, 0.0f};
    const auto at = [&values](size_t k) {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
        return values[k];
    };
    const size_t last = values.size() - 1;
    const float lo = at(last / 100);
    return {lo, at(last - last / 100)};
}

// Which of `steps` equal steps of [lo, hi] holds `c`: below or above it, the first or the last;
// NaN, `steps` (one past them).
size_t step_of(float c, std::pair<float, float> range, size_t steps) {
    if (std::isnan(c)) return steps;
    const double lo = range.first, hi = range.second;
    if (!(hi > lo)) return 0;
    const double t = (static_cast<double>(c) - lo) / (hi - lo) * static_cast<double>(steps);
    if (!(t > 0)) return 0;
    return t >= static_cast<double>(steps) ? steps - 1 : static_cast<size_t>(t);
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


// Packs items [first, last) into leaves of kFanOut items lying near one another, appended to
// `leaves`: as sort-tile-recursive packing does, columns of about the same number of leaves,
// each ordered by y, here by counting into equal steps of the centres' middle range (as many
// rows per column as it has items on average), so a build takes linear time.
void pack(std::vector<BoxTree::Item>& items, size_t first, size_t last, std::vector<BoxTree::Node>& leaves) {
    using Item = BoxTree::Item;
    const size_t n = last - first;
    if (n == 0) return;
    const size_t columns = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>((n + kFanOut - 1) / kFanOut))));
    const size_t rows = std::max<size_t>(1, n / columns);
    const auto centre = [](float a, float b) { return (a + b) / 2; };
    std::vector<float> xs, ys;
    xs.reserve(n);
    ys.reserve(n);
    for (size_t i = first; i < last; ++i) {
        const float x = centre(items[i].box.min.x, items[i].box.max.x), y = centre(items[i].box.min.y, items[i].box.max.y);
        if (std::isfinite(x)) xs.push_back(x);
        if (std::isfinite(y)) ys.push_back(y);
    }
    const auto x_range = middle_range(xs), y_range = middle_range(ys);
    // The key of an item: its column's rows, then its row; one past them all for NaN.
    const size_t keys = columns * rows + 1;
    std::vector<uint32_t> key(n), at(keys + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const Rect& b = items[first + i].box;
        const size_t col = step_of(centre(b.min.x, b.max.x), x_range, columns);
        const size_t row = step_of(centre(b.min.y, b.max.y), y_range, rows);
        key[i] = static_cast<uint32_t>(col == columns || row == rows ? keys - 1 : col * rows + row);
        ++at[key[i] + 1];
    }
    for (size_t k = 1; k <= keys; ++k) at[k] += at[k - 1];
    std::vector<Item> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[at[key[i]]++] = items[first + i];
    std::copy(sorted.begin(), sorted.end(), items.begin() + static_cast<std::ptrdiff_t>(first));

    for (size_t a = first; a < last; a += kFanOut) {
        BoxTree::Node node{kEmpty, kNoMeasures, static_cast<uint32_t>(a),
                           static_cast<uint32_t>(std::min<size_t>(kFanOut, last - a))};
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
