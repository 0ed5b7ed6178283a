#include "app/gui/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "app/gui/fonts_charset.h"
#include "canvas/gui/draw_list_painter.h"
#include "platform/files.h"

namespace tolvane::fonts {

namespace {

const char32_t generated_ui_characters[] = {
#if __has_include("ui_chars.inc")
#include "ui_chars.inc"
#endif
    0};

// Font files stay in memory for the program's life (the atlas points into them), read once each.
// Only absolute paths are read: another platform's path must not name a file in the working folder.
const std::string* font_bytes(const FontFace& face) {
    static std::map<std::filesystem::path, std::unique_ptr<std::string>> cache;
    if (!face.path.is_absolute()) return nullptr;
    auto it = cache.find(face.path);
    if (it != cache.end()) return it->second.get();
    // Read in one call: font collections are tens of megabytes.
    std::ifstream in(face.path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    if (size <= 0) return nullptr;
    auto bytes = std::make_unique<std::string>(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes->data(), size)) return nullptr;
    return cache.emplace(face.path, std::move(bytes)).first->second.get();
}

struct FreeType {
    FT_Library lib = nullptr;
    FreeType() {
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    ~FreeType() {
        if (lib) FT_Done_FreeType(lib);
    }
};

struct Face {
    FT_Face face = nullptr;
    Face(FT_Library lib, const std::string& bytes, int index) {
        if (!lib || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                       static_cast<FT_Long>(bytes.size()), index, &face) != 0)
            face = nullptr;
    }
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    bool has(char32_t c) const { return face && FT_Get_Char_Index(face, c) != 0; }
};

// A glyph rasterised for one font size: coverage pixels and placement relative to the line top.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<unsigned char> alpha;
    float advance = 0, x = 0, y = 0;
};

// Line metrics as ImGui lays the text face out: its "size" is ascent minus descent.
struct LineMetrics {
    float em = 0;        // pixels per em
    float baseline = 0;  // from the line top
};

LineMetrics metrics_for(const Face* text_face, float size) {
    if (text_face && text_face->face && text_face->face->ascender - text_face->face->descender > 0) {
        const float scale = size / static_cast<float>(text_face->face->ascender - text_face->face->descender);
        return {scale * static_cast<float>(text_face->face->units_per_EM),
                scale * static_cast<float>(text_face->face->ascender)};
    }
    return {size * 0.85f, size * 0.8f};
}

std::optional<Bitmap> rasterise_outline(FT_Face face, char32_t c, const LineMetrics& m) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(m.em * 1.1f))) != 0) return std::nullopt;
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return std::nullopt;
    const FT_GlyphSlot g = face->glyph;
    if (g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
    Bitmap b;
    b.w = static_cast<int>(g->bitmap.width);
    b.h = static_cast<int>(g->bitmap.rows);
    b.alpha.resize(static_cast<size_t>(b.w) * b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) b.alpha[y * b.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    b.advance = static_cast<float>(g->advance.x) / 64.0f;
    b.x = static_cast<float>(g->bitmap_left);
    b.y = std::round(m.baseline - static_cast<float>(g->bitmap_top));
    return b;
}

// Colour emoji come as large BGRA bitmaps (premultiplied); they are scaled to the text's em and
// turned into a coverage mask that keeps some inner detail: dark parts opaque, light parts faint.
std::optional<Bitmap> rasterise_colour(FT_Face face, char32_t c, const LineMetrics& m) {
    if (face->num_fixed_sizes > 0) {
        if (FT_Select_Size(face, 0) != 0) return std::nullopt;
    } else if (FT_Set_Pixel_Sizes(face, 0, 64) != 0) {
        return std::nullopt;
    }
    if (FT_Load_Char(face, c, FT_LOAD_COLOR | FT_LOAD_RENDER) != 0) return std::nullopt;
    const FT_GlyphSlot g = face->glyph;
    if (g->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || g->bitmap.width == 0) return std::nullopt;
    const float strike = face->size ? static_cast<float>(face->size->metrics.y_ppem) : 64.0f;
    const float s = m.em * 1.15f / std::max(strike, 1.0f);
    const int sw = static_cast<int>(g->bitmap.width), sh = static_cast<int>(g->bitmap.rows);
    Bitmap b;
    b.w = std::max(1, static_cast<int>(std::lround(sw * s)));
    b.h = std::max(1, static_cast<int>(std::lround(sh * s)));
    b.alpha.assign(static_cast<size_t>(b.w) * b.h, 0);
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            // Box filter over the source pixels this target pixel covers.
            const int x0 = x * sw / b.w, x1 = std::max(x0 + 1, (x + 1) * sw / b.w);
            const int y0 = y * sh / b.h, y1 = std::max(y0 + 1, (y + 1) * sh / b.h);
            double sum = 0;
            int n = 0;
            for (int yy = y0; yy < y1 && yy < sh; ++yy) {
                const unsigned char* row = g->bitmap.buffer + yy * g->bitmap.pitch;
                for (int xx = x0; xx < x1 && xx < sw; ++xx) {
                    const unsigned char* px = row + xx * 4;  // B, G, R, A premultiplied
                    const double a = px[3] / 255.0;
                    const double lum = a > 0 ? (0.114 * px[0] + 0.587 * px[1] + 0.299 * px[2]) / 255.0 / a : 0;
                    sum += a * (1.0 - 0.6 * std::clamp(lum, 0.0, 1.0));
                    ++n;
                }
            }
            b.alpha[y * b.w + x] = static_cast<unsigned char>(std::lround(255.0 * sum / std::max(n, 1)));
        }
    }
    b.advance = std::round(static_cast<float>(g->advance.x) / 64.0f * s);
    if (b.advance < b.w) b.advance = static_cast<float>(b.w + 1);
    b.x = std::round(static_cast<float>(g->bitmap_left) * s);
    // Centre on the text's em box.
    b.y = std::round(m.baseline - m.em * 0.88f - (b.h - m.em) * 0.5f);
    return b;
}

constexpr int kMaxTexture = 4096;  // pixels a side

// Characters drawn as nothing: variation selectors, zero-width spaces and joiners, the BOM.
bool is_invisible(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

struct BuiltFont {
    ImFont* font;
    float size;
    bool bold;
};

struct PendingGlyph {
    int rect_index;
    Bitmap bitmap;
};

struct Registration {
    FontOptions options;
    RegisteredFonts fonts;
    std::vector<BuiltFont> built;
    const std::string* regular_bytes = nullptr;
    const std::string* bold_bytes = nullptr;
    FreeType ft;  // declared before the faces, so it outlives them
    std::unique_ptr<Face> text_face, bold_face;
    std::vector<std::unique_ptr<Face>> fallbacks;  // in the order to try them
    std::vector<FontFace> fallback_files;
    std::vector<char32_t> added;           // characters added after the start, in order
    std::unordered_set<char32_t> noted;    // every character noted so far
    std::vector<char32_t> waiting;         // noted, not yet looked up
    std::vector<ImWchar> ranges;           // the text faces' glyph ranges (the atlas reads them at build)
    int system_lookups_left = 256;         // fontconfig queries for single characters are slow
    float line_per_em = 1.0f;
};

std::map<const ImFontAtlas*, std::unique_ptr<Registration>>& registrations() {
    static std::map<const ImFontAtlas*, std::unique_ptr<Registration>> r;
    return r;
}

Registration* registration_of(const ImFontAtlas* atlas) {
    if (!atlas && ImGui::GetCurrentContext()) atlas = ImGui::GetIO().Fonts;
    auto it = registrations().find(atlas);
    if (it == registrations().end()) return nullptr;
    // An atlas that was destroyed leaves its registration behind; another one made at the same
    // address does not hold its fonts.
    const Registration& reg = *it->second;
    bool same = atlas->Fonts.Size == static_cast<int>(reg.built.size());
    for (size_t i = 0; same && i < reg.built.size(); ++i) same = atlas->Fonts[static_cast<int>(i)] == reg.built[i].font;
    if (!same) {
        registrations().erase(it);
        return nullptr;
    }
    return it->second.get();
}

const Face* add_fallback(Registration& reg, const FontFace& file) {
    if (std::find(reg.fallback_files.begin(), reg.fallback_files.end(), file) != reg.fallback_files.end()) return nullptr;
    reg.fallback_files.push_back(file);
    const std::string* bytes = font_bytes(file);
    if (!bytes) return nullptr;
    auto face = std::make_unique<Face>(reg.ft.lib, *bytes, file.face_index);
    if (!face->face) return nullptr;
    reg.fallbacks.push_back(std::move(face));
    return reg.fallbacks.back().get();
}

const Face* fallback_for(const Registration& reg, char32_t c) {
    for (const auto& f : reg.fallbacks)
        if (f->has(c)) return f.get();
    return nullptr;
}

// Whether the atlas can draw the character at all: a text face, a fallback or an invisible one.
bool drawable(Registration& reg, char32_t c) {
    if (is_invisible(c)) return true;
    if (reg.text_face && reg.text_face->has(c)) return true;
    if (!reg.text_face && c < 0x100) return true;  // the default font covers Latin-1
    if (fallback_for(reg, c)) return true;
    // The last resort: whatever face the system has for it, kept in the chain from now on.
    if (reg.system_lookups_left <= 0) return false;
    --reg.system_lookups_left;
    if (auto file = platform_face_for_character(c)) {
        const Face* f = add_fallback(reg, *file);
        return f && f->has(c);
    }
    return false;
}

// Clears and builds the atlas: the text faces with their ranges, the fallback glyphs, the
// invisible ones; then the custom glyphs' pixels.
void build_atlas(ImFontAtlas& atlas, Registration& reg) {
    atlas.Clear();
    reg.built.clear();
    const FontOptions& options = reg.options;
    std::vector<char32_t> wanted = ui_characters();
    wanted.insert(wanted.end(), reg.added.begin(), reg.added.end());

    {
        ImFontGlyphRangesBuilder builder;
        ImFontAtlas scratch;
        builder.AddRanges(scratch.GetGlyphRangesJapanese());
        for (char32_t c : wanted) builder.AddChar(static_cast<ImWchar>(c));
        ImVector<ImWchar> built;
        builder.BuildRanges(&built);
        reg.ranges.assign(built.begin(), built.end());
    }

    auto add_text_font = [&](const std::string* bytes, int face_index, float size, bool bold) -> ImFont* {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;  // the bytes live in font_bytes' cache
        cfg.FontNo = face_index;
        cfg.OversampleH = 1;  // CJK glyph sets are large; horizontal oversampling costs more than it gives
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        std::snprintf(cfg.Name, sizeof cfg.Name, "jp_font%s, %.0fpx", bold ? " bold" : "", size);
        return atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), static_cast<int>(bytes->size()), size,
                                          &cfg, reg.ranges.data());
    };

    std::vector<float> regular_sizes{options.base_size};
    for (float s : options.regular_sizes)
        if (s != options.base_size) regular_sizes.push_back(s);
    for (float size : regular_sizes) {
        ImFont* f = nullptr;
        if (reg.regular_bytes) {
            f = add_text_font(reg.regular_bytes, reg.fonts.regular_face.face_index, size, false);
        } else {
            ImFontConfig cfg;
            cfg.SizePixels = std::round(size * 13.0f / 18.0f);  // the default font is drawn for 13 px
            f = atlas.AddFontDefault(&cfg);
        }
        reg.built.push_back({f, size, false});
    }
    if (reg.bold_bytes)
        for (float size : options.bold_sizes)
            reg.built.push_back({add_text_font(reg.bold_bytes, reg.fonts.bold_face->face_index, size, true), size, true});
    RegisteredFonts& r = reg.fonts;
    r.regular = reg.built.front().font;
    r.bold = r.regular;
    for (const auto& b : reg.built)
        if (b.bold && b.size == options.base_size) r.bold = b.font;
    if (r.bold == r.regular)
        for (const auto& b : reg.built)
            if (b.bold) {
                r.bold = b.font;
                break;
            }

    // What the text face lacks comes from the fallback chain as custom glyphs, rasterised here.
    std::vector<PendingGlyph> pending;
    for (const auto& built : reg.built) {
        const Face* own = built.bold && reg.bold_face ? reg.bold_face.get() : reg.text_face.get();
        const LineMetrics m = metrics_for(own, built.size);
        for (char32_t c : wanted) {
            if (own && own->has(c)) continue;
            if (!own && c < 0x100) continue;
            std::optional<Bitmap> bitmap;
            if (is_invisible(c)) {
                bitmap = Bitmap{};
            } else if (const Face* f = fallback_for(reg, c)) {
                bitmap = FT_HAS_COLOR(f->face) ? rasterise_colour(f->face, c, m) : rasterise_outline(f->face, c, m);
            }
            if (!bitmap) continue;
            if (bitmap->w == 0 || bitmap->h == 0) {
                bitmap->w = bitmap->h = 1;
                bitmap->alpha.assign(1, 0);
            }
            const int index = atlas.AddCustomRectFontGlyph(built.font, static_cast<ImWchar>(c), bitmap->w, bitmap->h,
                                                           bitmap->advance, ImVec2(bitmap->x, bitmap->y));
            pending.push_back({index, std::move(*bitmap)});
        }
    }

    atlas.Build();
    // The em as drawn: an ideographic space is one em wide, its advance snapped to whole pixels
    // as every glyph's is; without one, the face's own metrics.
    reg.line_per_em = 1.0f;
    if (const ImFontGlyph* g = r.regular->FindGlyphNoFallback(0x3000); g && g->AdvanceX > 0) {
        reg.line_per_em = r.regular->FontSize / g->AdvanceX;
    } else if (reg.text_face) {
        const FT_Face f = reg.text_face->face;
        if (f->units_per_EM > 0 && f->ascender - f->descender > 0)
            reg.line_per_em = static_cast<float>(f->ascender - f->descender) / static_cast<float>(f->units_per_EM);
    }
    unsigned char* pixels = nullptr;
    int tex_w = 0, tex_h = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &tex_w, &tex_h);
    for (const auto& p : pending) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(p.rect_index);
        if (!rect || !rect->IsPacked()) continue;
        for (int y = 0; y < p.bitmap.h; ++y)
            std::copy_n(p.bitmap.alpha.data() + y * p.bitmap.w, p.bitmap.w, pixels + (rect->Y + y) * tex_w + rect->X);
    }
}

}  // namespace

const std::vector<char32_t>& ui_characters() {
    static const std::vector<char32_t> chars(std::begin(generated_ui_characters),
                                             std::end(generated_ui_characters) - 1);
    return chars;
}

std::vector<FontCandidate> editor_font_candidates() {
    std::vector<FontCandidate> list = {
        {{"C:\\Windows\\Fonts\\YuGothM.ttc", 0}, FontFace{"C:\\Windows\\Fonts\\YuGothB.ttc", 0}},
        {{"C:\\Windows\\Fonts\\meiryo.ttc", 0}, FontFace{"C:\\Windows\\Fonts\\meiryob.ttc", 0}},
        {{"C:\\Windows\\Fonts\\msgothic.ttc", 0}, std::nullopt},
        {{path_from_utf8("/System/Library/Fonts/ヒラギノ角ゴシック W4.ttc"), 0},
         FontFace{path_from_utf8("/System/Library/Fonts/ヒラギノ角ゴシック W6.ttc"), 0}},
        {{"/System/Library/Fonts/Hiragino Sans GB.ttc", 0}, std::nullopt},
    };
    for (auto& c : platform_japanese_fonts()) {
        bool seen = false;
        for (const auto& known : list) seen = seen || known.regular == c.regular;
        if (!seen) list.push_back(c);
    }
    return list;
}

RegisteredFonts register_font_candidates(ImFontAtlas& atlas, const std::vector<FontCandidate>& candidates,
                                         const FontOptions& options) {
    auto owned = std::make_unique<Registration>();
    Registration& reg = *owned;
    reg.options = options;
    RegisteredFonts& r = reg.fonts;

    // The first candidate that reads and parses; a file that reads but does not parse is
    // passed over like a missing one.
    for (const auto& c : candidates) {
        const std::string* bytes = font_bytes(c.regular);
        if (!bytes) continue;
        auto face = std::make_unique<Face>(reg.ft.lib, *bytes, c.regular.face_index);
        if (!face->face) continue;
        reg.regular_bytes = bytes;
        reg.text_face = std::move(face);
        r.japanese = true;
        r.regular_face = c.regular;
        if (c.bold)
            if (const std::string* bold = font_bytes(*c.bold)) {
                auto bold_face = std::make_unique<Face>(reg.ft.lib, *bold, c.bold->face_index);
                if (bold_face->face) {
                    reg.bold_bytes = bold;
                    reg.bold_face = std::move(bold_face);
                    r.bold_face = c.bold;
                }
            }
        break;
    }
    for (const auto& f : platform_fallback_fonts())
        if (!(r.japanese && f == r.regular_face)) add_fallback(reg, f);

    build_atlas(atlas, reg);
    registrations()[&atlas] = std::move(owned);
    set_painter_text_fonts({[] { return line_height_per_em(); }, &note_text});
    return r;
}

RegisteredFonts register_editor_fonts(const FontOptions& options) {
    return register_font_candidates(*ImGui::GetIO().Fonts, editor_font_candidates(), options);
}

const RegisteredFonts* registered_fonts(const ImFontAtlas* atlas) {
    const Registration* reg = registration_of(atlas);
    return reg ? &reg->fonts : nullptr;
}

void note_characters(const ImWchar* begin, const ImWchar* end) {
    Registration* reg = registration_of(nullptr);
    if (!reg || !reg->fonts.regular) return;
    const ImFont* font = reg->fonts.regular;
    for (const ImWchar* p = begin; p != end; ++p) {
        const char32_t c = *p;
        if (c < 0x80 || font->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
        if (reg->noted.insert(c).second) reg->waiting.push_back(c);
    }
}

void note_text(std::string_view utf8) {
    Registration* reg = registration_of(nullptr);
    if (!reg || !reg->fonts.regular) return;
    const ImFont* font = reg->fonts.regular;
    // Plain ASCII is always there; only the rest is decoded.
    size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
    if (i == utf8.size()) return;
    for (char32_t c : decode_utf8(utf8.substr(i))) {
        if (c < 0x80 || c == 0xFFFD || font->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
        if (reg->noted.insert(c).second) reg->waiting.push_back(c);
    }
}

bool add_noted_glyphs(ImFontAtlas* atlas) {
    if (!atlas && ImGui::GetCurrentContext()) atlas = ImGui::GetIO().Fonts;
    Registration* reg = registration_of(atlas);
    if (!reg || reg->waiting.empty()) return false;
    const size_t before = reg->added.size();
    for (char32_t c : reg->waiting)
        if (reg->added.size() < max_added_characters && drawable(*reg, c)) reg->added.push_back(c);
    reg->waiting.clear();
    if (reg->added.size() == before) return false;
    build_atlas(*atlas, *reg);
    // Past the texture limit (a flood of rarely used characters): the latest ones go again.
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    while ((width > kMaxTexture || height > kMaxTexture) && reg->added.size() > before) {
        reg->added.resize(before + (reg->added.size() - before) / 2);
        build_atlas(*atlas, *reg);
        atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    return true;
}

float line_height_per_em(const ImFontAtlas* atlas) {
    const Registration* reg = registration_of(atlas);
    return reg ? reg->line_per_em : 1.0f;
}

}  // namespace tolvane::fonts

namespace tolvane::ui {

float font_pixels(float points) {
    const fonts::Registration* reg = ImGui::GetCurrentContext() ? fonts::registration_of(nullptr) : nullptr;
    return points * (reg ? reg->options.base_size : 18.0f) / fonts::body_points;
}

void push_font(float points, bool bold) {
    const float size = font_pixels(points);
    ImFont* chosen = ImGui::GetFont();
    if (const fonts::Registration* reg = ImGui::GetCurrentContext() ? fonts::registration_of(nullptr) : nullptr) {
        // Prefer the smallest built size at least as large (scaling down keeps it sharp).
        const auto& built = reg->built;
        const bool have_bold = std::any_of(built.begin(), built.end(), [](auto& b) { return b.bold; });
        const fonts::BuiltFont* best = nullptr;
        for (const auto& b : built) {
            if (b.bold != (bold && have_bold)) continue;
            const bool fits = b.size >= size, best_fits = best && best->size >= size;
            if (!best || (fits && (!best_fits || b.size < best->size)) || (!fits && !best_fits && b.size > best->size))
                best = &b;
        }
        if (best) chosen = best->font;
    }
    // PushFont takes the font's size times its Scale at the moment of the push.
    const float old_scale = chosen->Scale;
    chosen->Scale = size / chosen->FontSize;
    ImGui::PushFont(chosen);
    chosen->Scale = old_scale;
}

void pop_font() { ImGui::PopFont(); }

}  // namespace tolvane::ui
