// The box tree finds exactly what a test of every item finds, in the same order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/box_tree.h"

using namespace tolvane;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A test of the kind the tree takes: the box grown by a reach that grows with the measures.
struct Near {
    Rect view;
    float zoom;
    bool operator()(const Rect& box, const BoxTree::Measures& m) const {
        // With zoom 2 and measures 3, 4 and 0 the reach is max(6, 1) + 4 + 0 = 10. A NaN in m[0]
        // passes through std::max here and makes the reach NaN.
        const float reach = std::max(m[0] * zoom, 1.0f) + m[1] * 2.0f / zoom + m[2];
        return overlaps(grown(box, reach), view);
    }
};

// The expected answer: each item is tested, and the ids are sorted because the tree is to return
// them in ascending order.
std::vector<uint32_t> brute_force(const std::vector<BoxTree::Item>& items, const Near& near) {
    std::vector<uint32_t> ids;
    for (const auto& i : items)
        if (near(i.box, i.measures)) ids.push_back(i.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

TEST(BoxTreeTest, FindsWhatTestingEveryItemFinds) {
    // The fixed seed makes a failing case repeatable with the same standard library.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-2000, 20000), size(0, 300), unit(0, 1);
    struct Case {
        const char* what;
        size_t count;
        bool odd;  // with NaN, infinite, huge and long items among them
    };
    // The counts 16 and 17 lie on either side of one full leaf. Seventeen items are also enough to
    // contain each odd kind below once.
    for (const Case& c : {Case{"empty", 0, false}, Case{"one", 1, false}, Case{"a leaf", 16, false},
                          Case{"a leaf and one", 17, true}, Case{"many", 5000, false}, Case{"many, odd ones", 5000, true}}) {
        SCOPED_TRACE(c.what);
        std::vector<BoxTree::Item> items;
        for (size_t i = 0; i < c.count; ++i) {
            const Point a{pos(rng), pos(rng)};
            Rect box{a, {a.x + size(rng), a.y + size(rng)}};
            // Two small measures for every item, and for about one in ten a third of up to 3000,
            // which reaches far beyond its box.
            BoxTree::Measures m{size(rng) / 30, std::floor(size(rng) / 10), unit(rng) < 0.1f ? size(rng) * 10 : 0.0f};
            if (c.odd) {
                switch (i % 23) {
                case 1: box.min.x = kNaN; break;
                case 2: box = {{kNaN, kNaN}, {kNaN, kNaN}}; break;
                case 3: m[0] = kNaN; break;
                case 4: box.max.x = kInf; break;
                case 5: box = {{-kInf, a.y}, {kInf, a.y + 10}}; break;
                case 6: box.max = {a.x + 40000, a.y + 20}; break;  // across the page
                case 7: m[2] = kInf; break;
                default: break;
                }
            }
            // Ids sparse and not in the items' order.
            items.push_back({box, m, static_cast<uint32_t>((i * 7919) % (c.count * 3 + 1))});
        }
        BoxTree tree;
        // The second argument is one above the largest possible id. With 5000 items the ids are
        // taken modulo 15001: item 1 gets 7919, item 2 gets 837.
        tree.build(items, static_cast<uint32_t>(c.count * 3 + 1));
        // Reused for every search, so results left over from an earlier one would show up as a
        // mismatch.
        std::vector<uint32_t> found;
        for (int view = 0; view < 40; ++view) {
            const Point at{pos(rng), pos(rng)};
            // Every fifth view is wide enough to take in a large part of the items.
            const float w = view % 5 == 0 ? 30000.0f : size(rng) * 10;
            const Near near{{at, {at.x + w, at.y + w * 0.6f}}, 0.2f + unit(rng) * 3.3f};
            tree.find(near, found);
            ASSERT_EQ(found, brute_force(items, near)) << "view " << view;
        }
        // A point, as the pointer's reach asks.
        const Point q = items.empty() ? Point{} : items.front().box.min;
        // This test ignores the measures. Item 0 is never an odd one, so q is finite and a filled
        // tree has at least one hit.
        const auto holds = [q](const Rect& box, const BoxTree::Measures&) { return contains(grown(box, 20.0f), q); };
        tree.find(holds, found);
        std::vector<uint32_t> expected;
        for (const auto& i : items)
            if (holds(i.box, i.measures)) expected.push_back(i.id);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}
