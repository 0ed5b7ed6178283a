#pragma once
// Font registration for the editor and the setup programs: a Japanese face (regular and bold),
// glyph ranges covering every character the UI texts use, and the symbols and emoji no text face
// has, rasterised with FreeType into the atlas. Characters above U+FFFF are reached through the
// private-use code points that ui::label maps them to.
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/fonts.h"

namespace tolvane::fonts {

// Text sizes are given in points, ordinary text being 12.5 points; the atlas draws ordinary text
// at base_size pixels of line height (ImGui sizes a font by its ascent minus descent), so a
// point is base_size / 12.5 pixels.
inline constexpr float body_points = 12.5f;

struct FontOptions {
    float base_size = 18.0f;
    std::vector<float> bold_sizes{18.0f, 26.0f};  // pixel sizes of the bold faces built
    std::vector<float> regular_sizes{};           // extra regular pixel sizes besides base_size
};

// What a registration ended up with.
struct RegisteredFonts {
    bool japanese = false;     // a Japanese face was read (else the toolkit's default font)
    FontFace regular_face;     // set when `japanese`
    std::optional<FontFace> bold_face;
    ImFont* regular = nullptr; // the atlas's default font
    ImFont* bold = nullptr;    // the bold face at base size (the regular font when none exists)
};

// The editor's candidates in order: YuGothM, meiryo, msgothic (C:\Windows\Fonts), the two
// Hiragino files, then the platform's own Japanese faces.
std::vector<FontCandidate> editor_font_candidates();

// Clears the atlas, registers the first readable candidate (whole file kept in memory, face
// index as given) with its bold face, adds the symbol glyphs, builds the atlas and fills the
// custom glyphs. With no readable candidate the toolkit's default font is used. Call it before
// the first frame (the runner's factory) and do not add fonts to the atlas afterwards.
RegisteredFonts register_font_candidates(ImFontAtlas& atlas, const std::vector<FontCandidate>& candidates,
                                         const FontOptions& options = {});

// register_font_candidates with editor_font_candidates() on the current context's atlas.
RegisteredFonts register_editor_fonts(const FontOptions& options = {});

// The fonts registered for an atlas (the current context's when null).
const RegisteredFonts* registered_fonts(const ImFontAtlas* atlas = nullptr);

// Glyph ranges: the Japanese ranges plus every character the UI texts use (zero-terminated).
const std::vector<ImWchar>& ui_glyph_ranges();

// Every non-ASCII character the project's UI texts use, sorted (collected from the sources at
// build time).
const std::vector<char32_t>& ui_characters();

}  // namespace tolvane::fonts

namespace tolvane::ui {

// Pixels for a size in points (see body_points) with the current context's fonts.
float font_pixels(float points);
// Pushes the regular or bold face at a size in points (the nearest built face, scaled).
// Pair with pop_font.
void push_font(float points, bool bold = false);
void pop_font();

}  // namespace tolvane::ui
