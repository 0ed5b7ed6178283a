#include "app/gui/panels.h"

#include <algorithm>
#include <vector>

namespace tolvane::ui {

namespace {

enum class Side { Top, Bottom, Left, Right, Central };

struct OpenPanel {
    Side side;
    ImRect rect;
    PanelFrame frame;
    SidePanelWidth width;
};

// What the panels of the current frame left free; reset by the first panel of each frame.
struct PanelState {
    ImGuiContext* context = nullptr;
    int frame = -1;
    ImRect remaining;
    std::vector<OpenPanel> stack;
};

PanelState& state() {
    static PanelState s;
    return s;
}

PanelState& fresh_state() {
    PanelState& s = state();
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (s.context != ctx || s.frame != ImGui::GetFrameCount()) {
        const ImGuiViewport* vp = ImGui::GetMainViewport();
        s.context = ctx;
        s.frame = ImGui::GetFrameCount();
        s.remaining = ImRect(vp->WorkPos, ImVec2(vp->WorkPos.x + vp->WorkSize.x, vp->WorkPos.y + vp->WorkSize.y));
        s.stack.clear();
    }
    return s;
}

// A panel's measured height or dragged width lives in its window's state storage, so it belongs
// to the context and survives between frames.
const ImGuiID size_key = 0x7A5E11u;

float stored_size(const char* id, float fallback) {
    ImGuiWindow* w = ImGui::FindWindowByName(id);
    return w ? w->StateStorage.GetFloat(size_key, fallback) : fallback;
}

constexpr ImGuiWindowFlags panel_flags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNavFocus |
    ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoScrollWithMouse;

void open_window(const char* id, const ImRect& rect, const PanelFrame& frame) {
    ImGui::SetNextWindowPos(rect.Min);
    ImGui::SetNextWindowSize(ImVec2(std::max(rect.GetWidth(), 1.0f), std::max(rect.GetHeight(), 1.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, frame.inner_margin);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, frame.stroke_width);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, frame.fill);
    ImGui::PushStyleColor(ImGuiCol_Border, frame.stroke_color);
    ImGui::Begin(id, nullptr, panel_flags);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(4);
}

// Cuts a strip `size` deep off the `side` edge of `remaining` and returns it.
ImRect take_strip(ImRect& remaining, Side side, float size) {
    // The edge of `remaining` moves inwards by `size`, and the strip ends where it now is.
    ImRect strip = remaining;
    switch (side) {
    case Side::Top: strip.Max.y = remaining.Min.y += size; break;
    case Side::Bottom: strip.Min.y = remaining.Max.y -= size; break;
    case Side::Left: strip.Max.x = remaining.Min.x += size; break;
    case Side::Right: strip.Min.x = remaining.Max.x -= size; break;
    case Side::Central: break;
    }
    return strip;
}

void begin_horizontal(const char* id, const PanelFrame& frame, Side side) {
    PanelState& s = fresh_state();
    // First frame: one row of widgets; later frames: the height the content took last frame.
    const float guess = ImGui::GetFrameHeight() + frame.inner_margin.y * 2.0f;
    const float h = std::min(stored_size(id, guess), std::max(s.remaining.GetHeight(), 0.0f));
    const ImRect rect = take_strip(s.remaining, side, h);
    open_window(id, rect, frame);
    s.stack.push_back({side, rect, frame, {}});
}

void begin_vertical(const char* id, const PanelFrame& frame, const SidePanelWidth& width, Side side) {
    PanelState& s = fresh_state();
    const float limit = std::max(s.remaining.GetWidth(), 0.0f);
    const float w =
        std::min(std::clamp(stored_size(id, width.default_width), width.min_width, width.max_width), limit);
    const ImRect rect = take_strip(s.remaining, side, w);
    open_window(id, rect, frame);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->StateStorage.SetFloat(size_key, w);

    // The grip on the inner edge, inside the panel so the panel's own hover rules apply; it comes
    // before the body so the body's widgets cannot take it over.
    constexpr float grip = 6.0f;
    const ImRect bb = side == Side::Left ? ImRect(rect.Max.x - grip, rect.Min.y, rect.Max.x, rect.Max.y)
                                         : ImRect(rect.Min.x, rect.Min.y, rect.Min.x + grip, rect.Max.y);
    const ImGuiID grip_id = window->GetID("##panel_resize");
    ImGui::PushClipRect(rect.Min, rect.Max, false);
    ImGui::ItemAdd(bb, grip_id, nullptr, ImGuiItemFlags_NoNav);
    bool hovered = false, held = false;
    ImGui::ButtonBehavior(bb, grip_id, &hovered, &held, ImGuiButtonFlags_FlattenChildren);
    ImGui::PopClipRect();
    if (hovered || held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (held) {
        const float mouse_x = ImGui::GetIO().MousePos.x;
        const float dragged = side == Side::Left ? mouse_x - rect.Min.x : rect.Max.x - mouse_x;
        window->StateStorage.SetFloat(size_key, std::clamp(dragged, width.min_width, width.max_width));
    }
    if (hovered || held) {
        const float x = side == Side::Left ? rect.Max.x - 1.0f : rect.Min.x + 1.0f;
        ImGui::GetForegroundDrawList()->AddLine(ImVec2(x, rect.Min.y), ImVec2(x, rect.Max.y),
                                                ImGui::GetColorU32(held ? ImGuiCol_SeparatorActive
                                                                        : ImGuiCol_SeparatorHovered),
                                                2.0f);
    }
    ImGui::SetCursorScreenPos(window->DC.CursorStartPos);
    s.stack.push_back({side, rect, frame, width});
}

}  // namespace

void begin_top_panel(const char* id, const PanelFrame& frame) { begin_horizontal(id, frame, Side::Top); }
void begin_bottom_panel(const char* id, const PanelFrame& frame) { begin_horizontal(id, frame, Side::Bottom); }
void begin_left_panel(const char* id, const PanelFrame& frame, const SidePanelWidth& width) {
    begin_vertical(id, frame, width, Side::Left);
}
void begin_right_panel(const char* id, const PanelFrame& frame, const SidePanelWidth& width) {
    begin_vertical(id, frame, width, Side::Right);
}

void begin_central_panel(const char* id, const PanelFrame& frame) {
    PanelState& s = fresh_state();
    ImRect rect = s.remaining;
    rect.Max.x = std::max(rect.Max.x, rect.Min.x);
    rect.Max.y = std::max(rect.Max.y, rect.Min.y);
    s.remaining = ImRect(rect.Min, rect.Min);
    open_window(id, rect, frame);
    s.stack.push_back({Side::Central, rect, frame, {}});
}

void end_panel() {
    PanelState& s = fresh_state();
    IM_ASSERT(!s.stack.empty() && "end_panel without a begin_*_panel");
    if (s.stack.empty()) return;
    const OpenPanel p = s.stack.back();
    s.stack.pop_back();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (p.side == Side::Top || p.side == Side::Bottom) {
        // Fit the content: the height its widgets took in this frame, used from the next frame.
        const float content = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
        window->StateStorage.SetFloat(size_key, IM_TRUNC(content + p.frame.inner_margin.y * 2.0f + 0.5f));
        // The separator line on the side facing the rest of the window.
        const float y = p.side == Side::Top ? p.rect.Max.y - 0.5f : p.rect.Min.y + 0.5f;
        ImGui::PushClipRect(p.rect.Min, p.rect.Max, false);
        window->DrawList->AddLine(ImVec2(p.rect.Min.x, y), ImVec2(p.rect.Max.x, y),
                                  ImGui::GetColorU32(ImGuiCol_Separator), 1.0f);
        ImGui::PopClipRect();
    }
    ImGui::End();
}

ImRect remaining_area() { return fresh_state().remaining; }

float side_panel_width(const char* id, const SidePanelWidth& width) {
    return std::clamp(stored_size(id, width.default_width), width.min_width, width.max_width);
}

}  // namespace tolvane::ui
