#pragma once
// Where this platform keeps its fonts: Japanese UI faces and the emoji-capable faces the UI
// layer rasterises labels' symbols from. Windows reads files in C:\Windows\Fonts; Linux asks
// fontconfig.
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

// Faces that hold symbols and emoji, in the order to try them: monochrome outlines first,
// colour emoji last (Linux: Symbola, Noto Color Emoji; Windows: Segoe UI Symbol, Segoe UI Emoji).
std::vector<FontFace> platform_symbol_fonts();

}  // namespace tolvane
