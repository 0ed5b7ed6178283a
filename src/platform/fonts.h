#pragma once
// Where this platform keeps its fonts: Japanese UI faces and the faces that stand behind them
// for the characters they lack. Windows reads files in C:\Windows\Fonts; Linux asks fontconfig.
#include <filesystem>
#include <optional>
#include <vector>

namespace tolvane {

// One face of a font file (a .ttc holds several; index 0 is the first).
struct FontFace {
    std::filesystem::path path;
    int face_index = 0;
    bool operator==(const FontFace&) const = default;
};

// A regular face and, when the family has one, its bold face.
struct FontCandidate {
    FontFace regular;
    std::optional<FontFace> bold;
};

// The platform's own Japanese sans-serif candidates, best first (Linux: fontconfig's matches for
// a Japanese sans-serif, e.g. Noto Sans CJK JP; Windows: Yu Gothic, Meiryo, MS Gothic).
std::vector<FontCandidate> platform_japanese_fonts();

// The bold face of the family of `regular`, when the system has one.
std::optional<FontFace> platform_bold_face(const FontFace& regular);

// Faces to try, in this order, for a character the text face lacks: CJK and Latin text faces,
// then symbols, colour emoji last (Linux: Noto Sans CJK, DejaVu Sans, Symbola and Noto Color Emoji
// as fontconfig finds them; Windows: Yu Gothic, Meiryo, MS Gothic, Segoe UI Symbol, Segoe UI
// Emoji).
std::vector<FontFace> platform_fallback_fonts();

// For a character no face of the chain has: the system's outline faces that have it, best first
// (Linux: fontconfig's sorted list for the character; Windows: none). Faces made of bitmaps only
// (colour emoji strikes) are left out: they cannot be drawn at every size.
std::vector<FontFace> platform_faces_for_character(char32_t c);

}  // namespace tolvane
