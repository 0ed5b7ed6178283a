#pragma once
// The drawing surface: paints the active page and turns pointer input into edits.
#include <cstdint>
#include <optional>
#include <vector>

#include <imgui.h>

#include "canvas/canvas_scratch.h"
#include "canvas/canvas_types.h"
#include "canvas/gui/draw_list_painter.h"
#include "canvas/shape_painter.h"
#include "model/model.h"

namespace tolvane {

// Call once per frame inside the central panel's window. `region` is the screen rectangle the
// canvas fills (normally the window's remaining content region). Moves and resizes shapes and
// appends connectors on `page` in place; everything the shell has to do in reply (snapshot,
// dirty flag, placement, text editing) is in the result. `scratch` is the canvas's own storage,
// kept beside `state` (one per canvas).
CanvasOutput show_canvas(const Rect& region, DiagramPage& page, CanvasState& state, CanvasScratch& scratch,
                         std::vector<uint64_t>& selection, std::optional<uint64_t>& selected_connector,
                         const CanvasSettings& settings);

// The same frame, painting through `painter` instead of the window's draw list (for tests
// and benchmarks that record or replay what is painted). The window's draw list still gets
// the canvas's clip rectangle pushed and popped.
CanvasOutput show_canvas_with_painter(Painter& painter, const Rect& region, DiagramPage& page, CanvasState& state,
                                      CanvasScratch& scratch, std::vector<uint64_t>& selection,
                                      std::optional<uint64_t>& selected_connector, const CanvasSettings& settings);

// Both with storage for this one call, which a frame then allocates anew.
CanvasOutput show_canvas(const Rect& region, DiagramPage& page, CanvasState& state,
                         std::vector<uint64_t>& selection, std::optional<uint64_t>& selected_connector,
                         const CanvasSettings& settings);
CanvasOutput show_canvas_with_painter(Painter& painter, const Rect& region, DiagramPage& page, CanvasState& state,
                                      std::vector<uint64_t>& selection, std::optional<uint64_t>& selected_connector,
                                      const CanvasSettings& settings);

}  // namespace tolvane
