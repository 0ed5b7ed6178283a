#include "app/gui/panel_rows.h"

#include <imgui_internal.h>

#include "app/gui/fonts.h"
#include "app/gui/panel_rows.h"

namespace tolvane::panel {
namespace {

constexpr float kSeparatorSpacing = 6.0f;

class FontScope {
public:
    FontScope(float size, bool bold) : active_(size > 0.0f || bold) {
        if (active_) ui::push_font(size > 0.0f ? size : ImGui::GetFontSize(), bold);
    }
    ~FontScope() {
        if (active_) ui::pop_font();
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    bool active_;
};

}  // namespace

void vertical_separator() {
    ImGui::SameLine(0.0f, kSeparatorSpacing / 2.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, kSeparatorSpacing / 2.0f);
}

bool styled_button(std::string_view label, float size, bool bold, const ImVec2& extent) {
    FontScope font(size, bold);
    return ui::button(label, extent);
}

ImVec2 styled_button_size(std::string_view label, float size, bool bold) {
    FontScope font(size, bold);
    return ui::button_size(label);
}

ImVec2 styled_text_size(std::string_view text, float size, bool bold) {
    FontScope font(size, bold);
    return ui::text_size(text);
}

bool inline_selectable(std::string_view label, bool selected) {
    const float width = ui::text_size(ui::visible_label(label)).x;
    if (selected) ImGui::PushStyleColor(ImGuiCol_Text, selected_text_color());
    const bool clicked = ui::selectable(label, selected, 0, ImVec2(width, 0.0f));
    if (selected) ImGui::PopStyleColor();
    return clicked;
}

bool FlowRow::button(std::string_view label, bool bold) {
    row_.next(styled_button_size(label, 0.0f, bold).x);
    return styled_button(label, 0.0f, bold);
}

bool FlowRow::selectable(std::string_view label, bool selected) {
    row_.next(ui::text_size(ui::visible_label(label)).x);
    return inline_selectable(label, selected);
}

void FlowRow::bold_label(std::string_view text) {
    row_.next(styled_text_size(text, 0.0f, true).x);
    ui::text_styled(text, ImGui::GetFontSize(), true);
}

void FlowRow::separator() {
    // The line sits in the gap; it needs a widget before it on its line to take its height from.
    row_.next(1.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
}

}  // namespace tolvane::panel
