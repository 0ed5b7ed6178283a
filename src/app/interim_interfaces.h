#pragma once
// TEMPORARY: stand-ins for the canvas and exchange headers until they are on main.
// Each block switches itself off once the real header exists; this file goes away then.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "canvas/geometry.h"
#include "model/model.h"
#include "model/result.h"

#if __has_include("canvas/canvas_types.h")
#include "canvas/canvas_types.h"
#else
namespace tolvane {
// TEMPORARY placeholder: the canvas's own header replaces it.
using EditorTool = uint8_t;
struct CanvasState {
    int drag = 0;
    std::optional<std::pair<uint64_t, PortSide>> hover_port;
    Point pan{60.0f, 45.0f};
    Point cursor{0.0f, 0.0f};
    float zoom = 1.0f;
};
}  // namespace tolvane
#endif

#if __has_include("exchange/exchange.h")
#include "exchange/exchange.h"
#else
namespace tolvane {
// TEMPORARY placeholders: the exchange header replaces them.
inline Status save_document(const DiagramDocument&, const std::filesystem::path&) {
    return Status::fail("保存は未実装です");
}
inline Result<DiagramDocument> open_document(const std::filesystem::path&) {
    return Result<DiagramDocument>::fail("読み込みは未実装です");
}
}  // namespace tolvane
#endif
