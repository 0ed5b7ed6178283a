#pragma once
// An axis-aligned box kept as (min.x, min.y, -max.x, -max.y). In that form the union of two boxes
// is their lane-wise minimum, growing a box is subtracting from every lane, and every test of a
// box against a view or a point is four comparisons of one kind: done at once where the
// processor has SSE, for the passes over every shape and connector of a page on each frame.
// Negation is exact, so each result is the one the usual min/max form gives.
#include <algorithm>

#include "geometry/geometry.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOLVANE_SIGNED_BOX_SSE 1
#endif

namespace tolvane {

struct alignas(16) SignedBox {
    float v[4];

    // The box of a shape's rectangle, normalised (a stored width or height may be negative).
    static SignedBox of_shape(float x, float y, float width, float height) {
        const float x1 = x + width, y1 = y + height;
        return {{std::min(x, x1), std::min(y, y1), -std::max(x, x1), -std::max(y, y1)}};
    }
    static SignedBox of(Rect r) { return {{r.min.x, r.min.y, -r.max.x, -r.max.y}}; }
    Rect rect() const { return {{v[0], v[1]}, {-v[2], -v[3]}}; }
    // Width plus height.
    float extent() const { return (-v[2] - v[0]) + (-v[3] - v[1]); }
};

// The operations without vector instructions, which the vector forms equal.
namespace scalar_box {

inline SignedBox unite(const SignedBox& a, const SignedBox& b) {
    SignedBox r;
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] < b.v[i] ? a.v[i] : b.v[i];
    return r;
}

// Whether `box` grown by `by` (x, y, x, y lanes, in the box's units) reaches the box `limit`
// given as (max.x, max.y, -min.x, -min.y): box.min - by <= limit.max and box.max + by >= limit.min.
inline bool reaches(const SignedBox& box, const SignedBox& by, const SignedBox& limit) {
    bool all = true;
    for (int i = 0; i < 4; ++i) all &= box.v[i] - by.v[i] <= limit.v[i];
    return all;
}

// Whether `box` lies within `inner`, given in signed form itself.
inline bool within(const SignedBox& box, const SignedBox& inner) {
    bool all = true;
    for (int i = 0; i < 4; ++i) all &= box.v[i] >= inner.v[i];
    return all;
}

}  // namespace scalar_box

#ifdef TOLVANE_SIGNED_BOX_SSE

inline SignedBox unite(const SignedBox& a, const SignedBox& b) {
    SignedBox r;
    _mm_store_ps(r.v, _mm_min_ps(_mm_load_ps(a.v), _mm_load_ps(b.v)));
    return r;
}

inline bool reaches(const SignedBox& box, const SignedBox& by, const SignedBox& limit) {
    const __m128 grown = _mm_sub_ps(_mm_load_ps(box.v), _mm_load_ps(by.v));
    return _mm_movemask_ps(_mm_cmple_ps(grown, _mm_load_ps(limit.v))) == 0xF;
}

inline bool within(const SignedBox& box, const SignedBox& inner) {
    return _mm_movemask_ps(_mm_cmpge_ps(_mm_load_ps(box.v), _mm_load_ps(inner.v))) == 0xF;
}

#else

using scalar_box::reaches;
using scalar_box::unite;
using scalar_box::within;

#endif

// The lanes (x, y, x, y): a growth by x across and y down.
inline SignedBox growth(float x, float y) { return {{x, y, x, y}}; }

// `r` as a limit for reaches: (max.x, max.y, -min.x, -min.y).
inline SignedBox limit_of(Rect r) { return {{r.max.x, r.max.y, -r.min.x, -r.min.y}}; }

}  // namespace tolvane
