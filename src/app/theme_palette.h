#pragma once
// A theme's 15 colour slots, in Dear ImGui's packed colour form (IM_COL32 layout).
#include <array>
#include <cstdint>

namespace tolvane {

struct ThemePalette {
    std::array<uint32_t, 15> slot{};
};

}  // namespace tolvane
