#include "app/gui/layout.h"

#include <imgui_internal.h>

#include <algorithm>

namespace tolvane::ui {

WrapRow::WrapRow(float spacing) : spacing_(spacing < 0.0f ? ImGui::GetStyle().ItemSpacing.x : spacing) {}

bool WrapRow::fits(float width) const {
    if (first_) return false;
    // Right edge of the content region in screen space; the previous item ends at its rect's max.
    const float right = ImGui::GetCurrentWindow()->ContentRegionRect.Max.x;
    return ImGui::GetItemRectMax().x + spacing_ + width <= right + 0.5f;
}

void WrapRow::next(float width, float together) {
    if (first_) {
        first_ = false;
        lines_ = 1;
        return;
    }
    if (fits(std::max(width, together)))
        ImGui::SameLine(0.0f, spacing_);
    else
        ++lines_;  // the cursor already stands at the start of the next line
}

RightToLeftRow::RightToLeftRow(float height, float spacing, float right_edge)
    : start_(ImGui::GetCursorScreenPos()),
      height_(height > 0.0f ? height : ImGui::GetFrameHeight()),
      spacing_(spacing < 0.0f ? ImGui::GetStyle().ItemSpacing.x : spacing),
      right_(right_edge > 0.0f ? right_edge : ImGui::GetCurrentWindow()->ContentRegionRect.Max.x) {}

void RightToLeftRow::next(const ImVec2& size) {
    const float h = size.y > 0.0f ? size.y : ImGui::GetFrameHeight();
    if (!first_) right_ -= spacing_;
    first_ = false;
    right_ -= size.x;
    ImGui::SetCursorScreenPos(ImVec2(IM_TRUNC(right_), IM_TRUNC(start_.y + (height_ - h) * 0.5f)));
}

void RightToLeftRow::end() {
    if (ended_) return;
    ended_ = true;
    // Reserve the row's full height below the start so the layout continues under it.
    ImGui::SetCursorScreenPos(start_);
    ImGui::Dummy(ImVec2(0.0f, height_));
}

}  // namespace tolvane::ui
