#pragma once
// A theme's 15 colour slots, in Dear ImGui's packed colour form (IM_COL32 layout): read by the
// canvas for the page, grid and rulers and by the shell for its panels.
#include <array>
#include <cstdint>
#include <string_view>

#include "model/settings.h"

namespace tolvane {

struct ThemePalette {
    std::array<uint32_t, 15> slot{};
};

inline constexpr int kThemeCount = 4;

// The fixed colour table of a theme; a value outside 0-3 gives the classic light palette.
ThemePalette theme_palette(AppTheme theme);

// The theme's label in the theme lists and the toolbar's combo box.
std::string_view theme_label(AppTheme theme);

}  // namespace tolvane
