/*
 * Paints a blue square over a transparent buffer, leaving a clear border of two pixels, with a
 * white V whose strokes move one column inwards every two rows.
 */
#include "app/app_icon.h"

#include <cstddef>

namespace tolvane {

std::vector<uint8_t> app_icon_rgba() {
    std::vector<uint8_t> px(kAppIconSize * kAppIconSize * 4, 0);  // transparent
    auto set = [&](int row, int col, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &px[static_cast<size_t>((row * kAppIconSize + col) * 4)];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 0xFF;
    };
    for (int row = 2; row <= 29; ++row) {
        for (int col = 2; col <= 29; ++col) {
            bool white = false;
            if (row >= 8 && row <= 24) {
                // At row 8, h is 0 and the strokes cover columns 6 to 10 and 22 to 26; at row 24,
                // h is 8 and both cover 14 to 18.
                const int h = (row - 8) / 2;
                white = (col >= 6 + h && col <= 10 + h) || (col >= 22 - h && col <= 26 - h);
            }
            if (white)
                set(row, col, 0xFF, 0xFF, 0xFF);
            else
                set(row, col, 0x2B, 0x57, 0x9A);
        }
    }
    return px;
}

}  // namespace tolvane
