/*
 * Looks up a theme's fixed colours and its label in two constant tables. Both are ordered like
 * AppTheme and both lookups go through theme_index, so a value out of range gets the first row of
 * each.
 */
#include "model/theme_palette.h"

namespace tolvane {

namespace {

// Dear ImGui keeps straight alpha, so the translucent shadow slot is stored unmultiplied.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // Each argument must be within 0-255, or its high bits spill into the next channel.
    return r | (g << 8) | (b << 16) | (a << 24);
}
// Opaque colour from the usual web notation: 0x2B579A splits into 2B, 57 and 9A and packs to
// 0xFF9A572B.
constexpr uint32_t hex(uint32_t rrggbb) {
    return rgba((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF, 0xFF);
}

// Slots are known by position alone, so all rows must keep the same order; slot 7 is the
// translucent shadow.
constexpr std::array<ThemePalette, kThemeCount> kPalettes = {{
    {{hex(0x2B579A), hex(0xFFFFFF), hex(0xF3F5F8), hex(0xD2D7DF), hex(0xFAFBFC), hex(0xD8DCE3),
      hex(0xFFFFFF), rgba(0, 0, 0, 50), hex(0xEEF1F5), hex(0xDCE2EC), hex(0xECEFF4), hex(0x4A5568),
      hex(0x2B579A), hex(0x2B579A), hex(0xFFFFFF)}},
    {{hex(0x16253D), hex(0xE2E8F0), hex(0x1E242E), hex(0x333D4D), hex(0x232A35), hex(0x12161D),
      hex(0x1E242D), rgba(0, 0, 0, 120), hex(0x262E3A), hex(0x313C4C), hex(0x1B2029), hex(0x94A3B8),
      hex(0x4A89DC), hex(0x16253D), hex(0xE2E8F0)}},
    {{hex(0x0F4C81), hex(0xFFFFFF), hex(0xEAF2FA), hex(0xBFD4EA), hex(0xF4F8FC), hex(0xC9D6E4),
      hex(0xFFFFFF), rgba(15, 45, 80, 55), hex(0xECF3FA), hex(0xD6E5F5), hex(0xE2EEFA), hex(0x2C5282),
      hex(0x0067B8), hex(0x0F4C81), hex(0xFFFFFF)}},
    {{hex(0xC84B7E), hex(0xFFFFFF), hex(0xFDF2F6), hex(0xF2C9DA), hex(0xFFF7FA), hex(0xEDD8E1),
      hex(0xFFFFFF), rgba(120, 35, 70, 45), hex(0xFAEBF0), hex(0xF2D5E0), hex(0xFAE6EE), hex(0x8A365B),
      hex(0xD64B8A), hex(0xC84B7E), hex(0xFFFFFF)}},
}};

constexpr std::array<std::string_view, kThemeCount> kLabels = {
    "Visio クラシックライト (標準)",
    "Visio ダークモード (暗色)",
    "モダン Office ブルー",
    "ぺるねんサクラピンク ♪",
};

// The enum's base type is unsigned, so the upper bound is the only check needed.
size_t theme_index(AppTheme theme) {
    size_t i = static_cast<size_t>(theme);
    return i < kThemeCount ? i : 0;
}

}  // namespace

ThemePalette theme_palette(AppTheme theme) { return kPalettes[theme_index(theme)]; }

std::string_view theme_label(AppTheme theme) { return kLabels[theme_index(theme)]; }

}  // namespace tolvane
