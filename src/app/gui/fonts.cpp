#include "app/gui/fonts.h"

#include <imgui_freetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "platform/files.h"

namespace tolvane::fonts {

namespace {

// Font files stay in memory for the program's life, read once each and shared by every font and
// atlas that uses them. Only absolute paths are read: another platform's path must not name a
// file in the working folder.
enum class FaceKind { Unusable, Outline, ColourBitmaps };

struct FontFile {
    std::unique_ptr<char[]> data;  // not cleared first: tens of megabytes, read over at once
    size_t size = 0;
    mutable std::map<int, FaceKind> kinds;  // by face index, each found once
};

const FontFile* font_bytes(const FontFace& face) {
    static std::map<std::filesystem::path, FontFile> cache;
    if (!face.path.is_absolute()) return nullptr;
    auto it = cache.find(face.path);
    if (it != cache.end()) return &it->second;
    std::ifstream in(face.path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff length = in.tellg();
    if (length <= 0 || length > (1LL << 30)) return nullptr;
    FontFile file{std::unique_ptr<char[]>(new char[static_cast<size_t>(length)]), static_cast<size_t>(length)};
    in.seekg(0);
    if (!in.read(file.data.get(), length)) return nullptr;
    return &cache.emplace(face.path, std::move(file)).first->second;
}

struct Registration {
    FontOptions options;
    RegisteredFonts fonts;
    std::vector<FontFace> chain;     // fallback faces, in the order they are tried
    std::vector<ImWchar> missing;    // drawn while no face had them, not looked up yet
    std::set<ImWchar> looked_up;     // noted missing, and so looked up, once each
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
    // address carries no token of it (its fonts may even reuse the old fonts' addresses).
    const RegisteredFonts& f = it->second->fonts;
    if (atlas->UserData != it->second.get() || atlas->Fonts.Size == 0 || atlas->Fonts[0] != f.regular) {
        registrations().erase(it);
        return nullptr;
    }
    return it->second.get();
}

// Characters drawn as nothing: variation selectors, zero-width spaces and joiners, the BOM.
bool is_invisible(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// The last source of every font: reached only for a character no face of the chain has. An
// invisible one gets an empty glyph; any other is noted, and its faces are looked up between
// frames (until then it is drawn as the missing-glyph mark).
bool note_missing(ImFontAtlas* atlas, ImFontConfig*, ImFontBaked*, void*, ImWchar c, ImFontGlyph* glyph,
                  float* advance) {
    if (is_invisible(c)) {
        if (glyph) {
            glyph->Codepoint = c;
            glyph->AdvanceX = 0.0f;
            glyph->Visible = false;
        }
        if (advance) *advance = 0.0f;
        return true;
    }
    if (Registration* reg = registration_of(atlas))
        if (c != IM_UNICODE_CODEPOINT_INVALID && reg->looked_up.insert(c).second) reg->missing.push_back(c);
    return false;
}

const ImFontLoader& missing_glyph_loader() {
    static const ImFontLoader loader = [] {
        ImFontLoader l;
        l.Name = "missing glyphs";
        l.FontSrcContainsGlyph = [](ImFontAtlas*, ImFontConfig*, ImWchar) { return false; };
        l.FontBakedLoadGlyph = note_missing;
        return l;
    }();
    return loader;
}

// Colour emoji faces made only of bitmaps (one large strike, as Noto Color Emoji): the toolkit's
// FreeType loader draws nothing from them at text sizes, so they have a loader of their own that
// scales the strike's glyph to the text's size, in colour.
FT_Library freetype() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

FaceKind face_kind(const void* data, int size, int index) {
    FT_Face face = nullptr;
    if (!freetype() || FT_New_Memory_Face(freetype(), static_cast<const FT_Byte*>(data), size, index, &face) != 0)
        return FaceKind::Unusable;
    const bool bitmap_only = !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0 && FT_HAS_COLOR(face);
    FT_Done_Face(face);
    return bitmap_only ? FaceKind::ColourBitmaps : FaceKind::Outline;
}

bool colour_face_init(ImFontAtlas*, ImFontConfig* src) {
    FT_Face face = nullptr;
    if (!freetype() || FT_New_Memory_Face(freetype(), static_cast<const FT_Byte*>(src->FontData), src->FontDataSize,
                                          src->FontNo, &face) != 0)
        return false;
    if (face->num_fixed_sizes <= 0 || FT_Select_Size(face, 0) != 0) {
        FT_Done_Face(face);
        return false;
    }
    src->FontLoaderData = face;
    return true;
}

void colour_face_destroy(ImFontAtlas*, ImFontConfig* src) {
    if (src->FontLoaderData) FT_Done_Face(static_cast<FT_Face>(src->FontLoaderData));
    src->FontLoaderData = nullptr;
}

bool colour_face_has(ImFontAtlas*, ImFontConfig* src, ImWchar c) {
    return FT_Get_Char_Index(static_cast<FT_Face>(src->FontLoaderData), c) != 0;
}

bool colour_face_glyph(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void*, ImWchar c, ImFontGlyph* out,
                       float* out_advance) {
    FT_Face face = static_cast<FT_Face>(src->FontLoaderData);
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) return false;
    const FT_GlyphSlot g = face->glyph;
    if (g->format != FT_GLYPH_FORMAT_BITMAP || g->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || g->bitmap.width == 0)
        return false;
    // The emoji's em is the text's: the line height over the text face's line height per em.
    const float strike = std::max(1.0f, static_cast<float>(face->size->metrics.y_ppem));
    const float em = baked->Size * 0.8f;
    const float s = em / strike;
    const int sw = static_cast<int>(g->bitmap.width), sh = static_cast<int>(g->bitmap.rows);
    const int w = std::max(1, static_cast<int>(std::lround(sw * s)));
    const int h = std::max(1, static_cast<int>(std::lround(sh * s)));
    const float advance = std::max(std::round(static_cast<float>(g->advance.x) / 64.0f * s), static_cast<float>(w + 1));
    if (out_advance) {
        *out_advance = advance;
        return true;
    }
    const ImFontAtlasRectId pack_id = ImFontAtlasPackAddRect(atlas, w, h);
    if (pack_id == ImFontAtlasRectId_Invalid) return false;
    ImTextureRect* r = ImFontAtlasPackGetRect(atlas, pack_id);
    // A box filter over the strike's pixels (B, G, R, A premultiplied) into straight RGBA.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int yy = y0; yy < y1 && yy < sh; ++yy) {
                const unsigned char* row = g->bitmap.buffer + yy * g->bitmap.pitch;
                for (int xx = x0; xx < x1 && xx < sw; ++xx, ++n)
                    for (int k = 0; k < 4; ++k) sum[k] += row[xx * 4 + k];
            }
            n = std::max(n, 1);
            unsigned char* px = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
            const double a = sum[3] / n;
            const auto straight = [&](double v) {
                return static_cast<unsigned char>(a > 0 ? std::clamp(std::lround(255.0 * (v / n) / a), 0L, 255L) : 0);
            };
            px[0] = straight(sum[2]);
            px[1] = straight(sum[1]);
            px[2] = straight(sum[0]);
            px[3] = static_cast<unsigned char>(std::lround(a));
        }
    }
    out->Codepoint = c;
    out->AdvanceX = advance;
    out->X0 = std::round(static_cast<float>(g->bitmap_left) * s);
    // Centred on the text's em box, which sits on the baseline.
    out->Y0 = std::round(baked->Ascent - em * 0.88f - (static_cast<float>(h) - em) * 0.5f);
    out->X1 = out->X0 + static_cast<float>(w);
    out->Y1 = out->Y0 + static_cast<float>(h);
    out->Visible = true;
    out->Colored = true;
    out->PackId = pack_id;
    ImFontAtlasBakedSetFontGlyphBitmap(atlas, baked, src, out, r, rgba.data(), ImTextureFormat_RGBA32, w * 4);
    return true;
}

const ImFontLoader& colour_bitmap_loader() {
    static const ImFontLoader loader = [] {
        ImFontLoader l;
        l.Name = "colour bitmaps";
        l.FontSrcInit = colour_face_init;
        l.FontSrcDestroy = colour_face_destroy;
        l.FontSrcContainsGlyph = colour_face_has;
        l.FontBakedLoadGlyph = colour_face_glyph;
        return l;
    }();
    return loader;
}

ImFontConfig face_config(const char* name, float size, int face_index, bool merge) {
    ImFontConfig cfg;
    cfg.FontNo = face_index;
    cfg.SizePixels = size;
    cfg.MergeMode = merge;
    // Unhinted: widths grow with the size, so a drawing's texts keep their proportions at every zoom.
    cfg.FontLoaderFlags = ImGuiFreeTypeLoaderFlags_NoHinting;
    std::snprintf(cfg.Name, sizeof cfg.Name, "%s", name);
    return cfg;
}

// Adds one face to `font` (a new font when null). Null when the file does not read or parse.
ImFont* add_face(ImFontAtlas& atlas, const FontFace& face, const char* name, float size, ImFont* font) {
    const FontFile* file = font_bytes(face);
    if (!file) return nullptr;
    void* data = file->data.get();
    const int length = static_cast<int>(file->size);
    // A file that does not parse is refused here: the atlas would free the shared bytes.
    auto [known, unknown] = file->kinds.try_emplace(face.face_index, FaceKind::Unusable);
    if (unknown) known->second = face_kind(data, length, face.face_index);
    const FaceKind kind = known->second;
    if (kind == FaceKind::Unusable) return nullptr;
    ImFontConfig cfg = face_config(name, size, face.face_index, font != nullptr);
    cfg.FontData = data;
    cfg.FontDataSize = length;
    // Marked as the atlas's so that it is not copied; unmarked once added, so it is not freed.
    cfg.FontDataOwnedByAtlas = true;
    cfg.DstFont = font;
    cfg.Flags |= ImFontFlags_NoLoadError;
    if (kind == FaceKind::ColourBitmaps) cfg.FontLoader = &colour_bitmap_loader();
    ImFont* added = atlas.AddFont(&cfg);
    for (ImFontConfig& src : atlas.Sources)
        if (src.FontData == data) src.FontDataOwnedByAtlas = false;
    return added;
}

void add_missing_glyph_source(ImFontAtlas& atlas, ImFont* font, float size) {
    ImFontConfig cfg = face_config("missing glyphs", size, 0, true);
    cfg.FontLoader = &missing_glyph_loader();
    cfg.DstFont = font;
    atlas.AddFont(&cfg);
}

// The chain's faces behind a text face (the chain never holds the Japanese face itself); the
// missing-glyph source stays last.
void add_chain(ImFontAtlas& atlas, const Registration& reg, ImFont* font) {
    for (const FontFace& f : reg.chain) add_face(atlas, f, "fallback", reg.options.base_size, font);
}

// A character no face has is drawn as U+FFFD, never as a question mark.
void set_missing_glyph_mark(ImFont* font) {
    if (font->IsGlyphInFont(IM_UNICODE_CODEPOINT_INVALID)) font->FallbackChar = IM_UNICODE_CODEPOINT_INVALID;
}

// `face` as a further source of `font`, after the missing-glyph source (which draws nothing, so
// the characters it notes still reach the sources after it).
void insert_face(ImFontAtlas& atlas, ImFont* font, const FontFace& face, float size) {
    // The sizes drawn so far hold loader data for the present sources only and marked the new
    // face's characters missing: they go first, while the sources are as they were, and are drawn
    // again from scratch.
    ImFontAtlasFontDiscardBakes(&atlas, font, 0);
    // A merged source joins the atlas's last font: `font` stands last while it is added.
    ImVector<ImFont*> order = atlas.Fonts;
    atlas.Fonts.find_erase(font);
    atlas.Fonts.push_back(font);
    add_face(atlas, face, "found", size, font);
    atlas.Fonts = order;
}

}  // namespace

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
    registrations().erase(&atlas);
    atlas.Clear();
    // Room for a day of ordinary editing from the start: the texture grows (and is uploaded
    // whole) only past that.
    atlas.TexMinWidth = 2048;
    atlas.TexMinHeight = 1024;
    auto owned = std::make_unique<Registration>();
    Registration& reg = *owned;
    reg.options = options;
    RegisteredFonts& r = reg.fonts;
    const float size = options.base_size;

    // The first candidate that reads and parses; a file that reads but does not parse is
    // passed over like a missing one.
    for (const auto& c : candidates) {
        if (!(r.regular = add_face(atlas, c.regular, "jp_font", size, nullptr))) continue;
        r.japanese = true;
        r.regular_face = c.regular;
        break;
    }
    for (const auto& f : platform_fallback_fonts())
        if (!(r.japanese && f == r.regular_face)) reg.chain.push_back(f);
    if (!r.regular) {
        ImFontConfig cfg;
        cfg.SizePixels = std::round(size * 13.0f / 18.0f);  // the default font is drawn for 13 px
        r.regular = atlas.AddFontDefault(&cfg);
    }
    add_chain(atlas, reg, r.regular);
    add_missing_glyph_source(atlas, r.regular, size);
    set_missing_glyph_mark(r.regular);

    r.bold = r.regular;
    for (const auto& c : candidates)
        if (r.japanese && c.regular == r.regular_face && c.bold) {
            if (ImFont* bold = add_face(atlas, *c.bold, "jp_font bold", size, nullptr)) {
                r.bold = bold;
                r.bold_face = c.bold;
                // The regular face behind the bold one: anything bold lacks is still Japanese.
                add_face(atlas, r.regular_face, "jp_font", size, bold);
                add_chain(atlas, reg, bold);
                add_missing_glyph_source(atlas, bold, size);
                set_missing_glyph_mark(bold);
            }
            break;
        }

    // The em as drawn: an ideographic space is one em wide; without one, the default font's em.
    reg.line_per_em = 1.0f;
    if (ImFontBaked* baked = r.regular->GetFontBaked(size); baked && baked->FindGlyphNoFallback(0x3000))
        reg.line_per_em = size / baked->GetCharAdvance(0x3000);
    atlas.UserData = owned.get();
    registrations()[&atlas] = std::move(owned);
    return r;
}

RegisteredFonts register_editor_fonts(const FontOptions& options) {
    return register_font_candidates(*ImGui::GetIO().Fonts, editor_font_candidates(), options);
}

const RegisteredFonts* registered_fonts(const ImFontAtlas* atlas) {
    const Registration* reg = registration_of(atlas);
    return reg ? &reg->fonts : nullptr;
}

bool add_faces_for_missing_characters(ImFontAtlas* atlas) {
    if (!atlas && ImGui::GetCurrentContext()) atlas = ImGui::GetIO().Fonts;
    Registration* reg = registration_of(atlas);
    if (!reg || reg->missing.empty()) return false;
    std::vector<ImWchar> missing;
    missing.swap(reg->missing);
    bool added = false;
    for (ImWchar c : missing) {
        for (const FontFace& face : platform_faces_for_character(c)) {
            if (std::find(reg->chain.begin(), reg->chain.end(), face) != reg->chain.end() ||
                (reg->fonts.japanese && face == reg->fonts.regular_face))
                continue;
            reg->chain.push_back(face);
            insert_face(*atlas, reg->fonts.regular, face, reg->options.base_size);
            if (reg->fonts.bold != reg->fonts.regular) insert_face(*atlas, reg->fonts.bold, face, reg->options.base_size);
            added = true;
            break;
        }
    }
    return added;
}

float line_height_per_em(const ImFontAtlas* atlas) {
    const Registration* reg = registration_of(atlas);
    return reg ? reg->line_per_em : 1.0f;
}

}  // namespace tolvane::fonts

namespace tolvane::ui {

namespace {

const fonts::Registration* current_registration() {
    return ImGui::GetCurrentContext() ? fonts::registration_of(nullptr) : nullptr;
}

float font_pixels(const fonts::Registration* reg, float points) {
    return points * (reg ? reg->options.base_size : 18.0f) / fonts::body_points;
}

}  // namespace

float font_pixels(float points) { return font_pixels(current_registration(), points); }

void push_font(float points, bool bold) {
    const fonts::Registration* reg = current_registration();
    ImFont* font = reg ? (bold ? reg->fonts.bold : reg->fonts.regular) : nullptr;
    ImGui::PushFont(font, font_pixels(reg, points));
}

void pop_font() { ImGui::PopFont(); }

}  // namespace tolvane::ui
