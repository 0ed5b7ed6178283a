#pragma once
// Font registration for the editor and the setup programs: a Japanese text face (regular and
// bold) with a chain of fallback faces behind it for the characters it lacks (symbols, other
// scripts, emoji). Dear ImGui rasterises each glyph with FreeType, unhinted, the first time it is
// drawn at a size, into textures that grow; a character no face of the chain has is looked up
// among the system's faces between frames, and one that no face has is drawn as the toolkit's
// missing-glyph mark (U+FFFD).
#include <imgui.h>

#include <optional>
#include <vector>

#include "platform/fonts.h"

namespace tolvane::fonts {

// Text sizes are given in points, ordinary text being 12.5 points; the atlas draws ordinary text
// at base_size pixels of line height (ImGui sizes a font by its ascent minus descent).
inline constexpr float body_points = 12.5f;

struct FontOptions {
    float base_size = 18.0f;
};

// What a registration ended up with.
struct RegisteredFonts {
    bool japanese = false;     // a Japanese face was read (else the toolkit's default font)
    FontFace regular_face;     // set when `japanese`
    std::optional<FontFace> bold_face;
    ImFont* regular = nullptr; // the atlas's default font
    ImFont* bold = nullptr;    // the bold face (the regular font when none exists)
};

// The editor's candidates in order: YuGothM, meiryo, msgothic (C:\Windows\Fonts), the two
// Hiragino files, then the platform's own Japanese faces. Only absolute paths are ever read,
// so on each platform the other platforms' paths are skipped, never looked up in the working
// folder.
std::vector<FontCandidate> editor_font_candidates();

// Clears the atlas and registers the first candidate that reads and parses (face index as
// given) with its bold face and the platform's fallback faces. With no usable candidate the
// toolkit's default font is used.
RegisteredFonts register_font_candidates(ImFontAtlas& atlas, const std::vector<FontCandidate>& candidates,
                                         const FontOptions& options = {});

// register_font_candidates with editor_font_candidates() on the current context's atlas.
RegisteredFonts register_editor_fonts(const FontOptions& options = {});

// The fonts registered for an atlas (the current context's when null).
const RegisteredFonts* registered_fonts(const ImFontAtlas* atlas = nullptr);

// Between frames: adds to the chain the system's faces for characters that no face of it had
// when they were drawn, so the next frame draws them. True when a face was added.
bool add_faces_for_missing_characters(ImFontAtlas* atlas = nullptr);

// The text face's line height per em: ImGui's font size for a text whose em is `em` pixels is
// em times this.
float line_height_per_em(const ImFontAtlas* atlas = nullptr);

}  // namespace tolvane::fonts

namespace tolvane::ui {

// Pixels for a size in points (see body_points): the one place screen pixels per point are set.
float font_pixels(float points);
// Pushes the regular or bold face at a size in points. Pair with pop_font.
void push_font(float points, bool bold = false);
void pop_font();

}  // namespace tolvane::ui
