#pragma once
// The editor's window icon, drawn in code: a white V on a blue square.
#include <cstdint>
#include <vector>

namespace tolvane {

inline constexpr int kAppIconSize = 32;

// 32 x 32 pixels, rows top to bottom, 4 bytes a pixel (R, G, B, A), not premultiplied.
std::vector<uint8_t> app_icon_rgba();

}  // namespace tolvane
