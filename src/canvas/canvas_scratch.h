#pragma once
// The storage a canvas rebuilds on every frame. The caller keeps it between frames, beside the
// CanvasState, only so that a frame reuses the allocations of the last one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/shape_index.h"
#include "geometry/geometry.h"
#include "model/model.h"

namespace tolvane {

// One pass over the shapes for the frame: their ids and normalized rectangles in document units,
// which may show (in page order) and which lie within reach of the pointer (topmost first).
struct ShapePass {
    std::vector<uint64_t> ids;
    std::vector<Rect> boxes;
    std::vector<uint32_t> showing_storage;
    size_t showing_count = 0;
    std::vector<const DiagramShape*> near_pointer;
    std::span<const uint32_t> showing() const { return {showing_storage.data(), showing_count}; }
};

// One per canvas (and per test), so that no two see each other's. Nothing in it carries over
// from one frame to the next, and between frames it refers to no page: the canvas empties what
// points into the page before the frame's call returns.
struct CanvasScratch {
    ShapePass pass;
    ShapeIndex index;                             // the page's shapes by id
    std::vector<const DiagramShape*> near_press;  // the shapes within reach of a press, topmost first
    std::vector<uint8_t> selection_flags;         // the selection's flags per id

    // Forgets the page, keeping the storage.
    void release_page() {
        pass.near_pointer.clear();
        index.rebuild({});
        near_press.clear();
    }
};

}  // namespace tolvane
