/*
 * Turns a theme's palette into an ImGui style and keeps the accent colour that selected labels use
 * for their text. apply_theme replaces the style and the accent together, and SelectedLook later
 * reads both while a label is drawn. The theme list applies and saves a choice as soon as it is
 * clicked.
 */
#include "app/gui/theme.h"

#include "app/gui/ui.h"

namespace tolvane {

namespace {

// Starts with the light theme's accent, so selected_text_color has a value before the first
// apply_theme.
ImU32 g_accent = theme_palette(AppTheme::VisioClassicLight).slot[12];

ImVec4 to_vec4(uint32_t packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

}  // namespace

ImGuiStyle theme_style(AppTheme theme) {
    const ThemePalette palette = theme_palette(theme);
    ImGuiStyle style;  // stock sizes and roundings
    if (theme == AppTheme::VisioDarkMode)
        ImGui::StyleColorsDark(&style);
    else
        ImGui::StyleColorsLight(&style);

    const ImVec4 panel = to_vec4(palette.slot[4]);
    style.Colors[ImGuiCol_WindowBg] = panel;
    style.Colors[ImGuiCol_PopupBg] = panel;
    style.Colors[ImGuiCol_ChildBg] = panel;

    // The accent at a quarter of its opacity; Dear ImGui keeps straight alpha, so the colour
    // stays and only alpha shrinks (255 -> 64).
    ImVec4 selection = to_vec4(palette.slot[12]);
    // Adding 0.5 rounds alpha to a whole byte, and adding 2 rounds the division by four: 255 gives
    // 257 / 4 = 64, and 128 gives 130 / 4 = 32.
    selection.w = static_cast<float>((static_cast<int>(selection.w * 255.0f + 0.5f) + 2) / 4) / 255.0f;
    style.Colors[ImGuiCol_TextSelectedBg] = selection;
    style.Colors[ImGuiCol_Header] = selection;
    style.Colors[ImGuiCol_NavCursor] = to_vec4(palette.slot[12]);

    // Buttons, frames and grabs in every state; popups (open combos and menus) keep theirs.
    style.FrameRounding = 4.0f;
    style.GrabRounding = 4.0f;
    return style;
}

void apply_theme(AppTheme theme) {
    ImGui::GetStyle() = theme_style(theme);
    g_accent = theme_palette(theme).slot[12];
}

ImU32 selected_text_color() { return g_accent; }

// A text_color of 0 stands for the accent, so fully transparent black cannot be requested.
SelectedLook::SelectedLook(bool selected, ImU32 text_color) {
    if (!selected) return;
    const ImU32 header = ImGui::GetColorU32(ImGuiCol_Header);
    ImGui::PushStyleColor(ImGuiCol_Text, text_color != 0 ? text_color : selected_text_color());
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, header);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, header);
    // Must equal the number of pushes above. For an unselected label it stays 0 and the destructor
    // pops nothing.
    pushed_ = 3;
}

SelectedLook::~SelectedLook() { ImGui::PopStyleColor(pushed_); }

bool theme_selectable(std::string_view label, bool selected) {
    // A named local, so the pushed colours last until the selectable has been drawn.
    SelectedLook look(selected);
    return ui::selectable(label, selected);
}

void show_theme_list(AppConfig& config) {
    for (int i = 0; i < kThemeCount; ++i) {
        const AppTheme theme = static_cast<AppTheme>(i);
        // config.theme is compared afresh for each entry, so after a click the entries further
        // down already compare against the new theme.
        if (theme_selectable(theme_label(theme), config.theme == theme)) {
            config.theme = theme;
            apply_theme(theme);
            save_config(config);
        }
    }
}

}  // namespace tolvane
