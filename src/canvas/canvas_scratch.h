#pragma once
// The storage a canvas keeps between frames, beside the CanvasState: what it works out of the page
// once for a page that stays as it is, and the allocations a frame reuses.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/box_tree.h"
#include "geometry/geometry.h"
#include "geometry/shape_index.h"
#include "model/model.h"

namespace tolvane {

// The frame's view of the shapes: their ids and normalized rectangles in document units (in page
// order), which may show (in page order) and which lie within reach of the pointer (topmost first).
struct ShapePass {
    std::vector<uint64_t> ids;
    std::vector<Rect> boxes;
    std::vector<uint32_t> showing_storage;
    size_t showing_count = 0;
    std::vector<const DiagramShape*> near_pointer;
    std::span<const uint32_t> showing() const { return {showing_storage.data(), showing_count}; }
};

// A page as a frame found it: its revision and where its lists are.
struct PageKey {
    uint64_t revision = 0;
    const DiagramShape* shapes = nullptr;
    size_t shape_count = 0;
    const DiagramConnector* connectors = nullptr;
    size_t connector_count = 0;
    bool operator==(const PageKey&) const = default;
};

// The selection's flags per id over the shape index's dense range, with the selection and the
// range's first id they were set for.
struct SelectionFlags {
    std::vector<uint8_t> flags;
    std::vector<uint64_t> selection;
    uint64_t base = 0;
};

// One per canvas (and per test), so that no two see each other's. A frame that finds the page as
// the frame before found it (same revision, same lists) builds the page's trees, and later frames
// of that page find what they paint through them: a view costs what it shows. A frame that finds
// the page changed passes over every shape instead, so a gesture or typing that changes the page
// on every frame never waits for a build. Between frames nothing in it points into the page.
struct CanvasScratch {
    ShapePass pass;
    ShapeIndex index;                             // the page's shapes by id
    std::vector<const DiagramShape*> near_press;  // the shapes within reach of a press, topmost first
    SelectionFlags selection_flags;               // the selection's flags per id

    PageKey seen;                   // the page as the last frame found it
    bool trees_built = false;       // whether the trees, ids, boxes and index are those of `seen`
    BoxTree shape_tree;             // the shapes by box; ids: places in the page's list
    BoxTree connector_tree;         // the connectors with both shapes, by their shapes' boxes
    std::vector<uint32_t> connectors_found;  // the frame's connectors that may show, in page order
    std::vector<uint32_t> near_pointer_places;  // the frame's shapes near the pointer, in page order
    size_t tree_builds = 0;         // how many times the trees were built

    // Forgets where the page is, keeping what was worked out of it and the storage.
    void release_page() {
        pass.near_pointer.clear();
        index.rebind({});
        near_press.clear();
    }
};

}  // namespace tolvane
