#pragma once
// Font registration for the editor and the setup programs: a Japanese text face (regular and
// bold) whose whole coverage is available, and a chain of fallback faces behind it for the
// characters it lacks (symbols, other scripts, emoji), rasterised with FreeType into the atlas.
// The atlas starts with the Japanese ranges and every character the UI texts use; characters
// met later (an opened drawing, pasted or typed text) are noted while drawing and added between
// frames by add_noted_glyphs.
#include <imgui.h>

#include <string>
#include <string_view>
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

// What a registration ended up with. The font pointers change when the atlas is rebuilt; ask
// registered_fonts again rather than keeping them across frames.
struct RegisteredFonts {
    bool japanese = false;     // a Japanese face was read (else the toolkit's default font)
    FontFace regular_face;     // set when `japanese`
    std::optional<FontFace> bold_face;
    ImFont* regular = nullptr; // the atlas's default font
    ImFont* bold = nullptr;    // the bold face at base size (the regular font when none exists)
};

// The editor's candidates in order: YuGothM, meiryo, msgothic (C:\Windows\Fonts), the two
// Hiragino files, then the platform's own Japanese faces. Only absolute paths are ever read,
// so on each platform the other platforms' paths are skipped, never looked up in the working
// folder.
std::vector<FontCandidate> editor_font_candidates();

// Clears the atlas and registers the first candidate that reads and parses (whole file kept in
// memory, face index as given) with its bold face and the platform's fallback faces, then builds
// the atlas. With no usable candidate the toolkit's default font is used.
RegisteredFonts register_font_candidates(ImFontAtlas& atlas, const std::vector<FontCandidate>& candidates,
                                         const FontOptions& options = {});

// register_font_candidates with editor_font_candidates() on the current context's atlas.
RegisteredFonts register_editor_fonts(const FontOptions& options = {});

// The fonts registered for an atlas (the current context's when null).
const RegisteredFonts* registered_fonts(const ImFontAtlas* atlas = nullptr);

// Every non-ASCII character the project's UI texts use, sorted (collected from the sources at
// build time).
const std::vector<char32_t>& ui_characters();

// Notes the characters of a text that the current context's atlas has no glyph for; cheap for
// text whose glyphs are all there. Each character is noted once.
void note_text(std::string_view utf8);
void note_characters(const ImWchar* begin, const ImWchar* end);
// Between frames: rebuilds the atlas with the noted characters that some face has. True when
// it was rebuilt; the renderer must then upload the font texture again.
bool add_noted_glyphs(ImFontAtlas* atlas = nullptr);

// The text face's line height per em: ImGui's font size for a text whose em is `em` pixels is
// em times this.
float line_height_per_em(const ImFontAtlas* atlas = nullptr);

// Characters past this many beyond the start-up set are not added (the texture stays within
// 4096 x 4096 pixels).
inline constexpr size_t max_added_characters = 10000;

}  // namespace tolvane::fonts

namespace tolvane::ui {

// Pixels for a size in points (see body_points) with the current context's fonts.
float font_pixels(float points);
// Pushes the regular or bold face at a size in points (the nearest built face, scaled).
// Pair with pop_font.
void push_font(float points, bool bold = false);
void pop_font();

}  // namespace tolvane::ui
