#pragma once
// A headless ImGui context for the canvas tests, and one frame with a full-display window
// whose content region is the canvas.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "app/gui/headless.h"
#include "canvas/recording_painter.h"
#include "geometry/geometry.h"

namespace tolvane::testing {

// Two painted primitives alike bit for bit (a shape out of range paints NaN, which equals nothing).
inline bool same_primitive(const PaintedPrimitive& a, const PaintedPrimitive& b) {
    const auto same = [](float u, float v) { return std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(v); };
    const auto same_point = [&same](Point p, Point q) { return same(p.x, q.x) && same(p.y, q.y); };
    return a.kind == b.kind && std::ranges::equal(a.points, b.points, same_point) && a.color == b.color &&
           same(a.value, b.value) && same(a.width, b.width) && a.text == b.text;
}

class CanvasTestContext {
public:
    CanvasTestContext() {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1000, 800};
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset | ImGuiBackendFlags_RendererHasTextures;
    }
    ~CanvasTestContext() { ImGui::DestroyContext(ctx_); }
    CanvasTestContext(const CanvasTestContext&) = delete;
    CanvasTestContext& operator=(const CanvasTestContext&) = delete;

private:
    ImGuiContext* ctx_ = nullptr;
};

// Runs one frame; `body` gets the canvas region.
template <class Body>
void canvas_frame(Body&& body) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::Begin("central", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    body(Rect{{min.x, min.y}, {min.x + avail.x, min.y + avail.y}});
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();
    tolvane::ui::accept_texture_requests(ImGui::GetDrawData());
}

}  // namespace tolvane::testing
