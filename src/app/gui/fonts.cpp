#include "app/gui/fonts.h"

#include <algorithm>
#include <map>

#include "app/gui/fonts_charset.h"

namespace tolvane::fonts {

namespace {

const char32_t generated_ui_characters[] = {
#if __has_include("ui_chars.inc")
#include "ui_chars.inc"
#endif
    0};

std::map<const ImFontAtlas*, RegisteredFonts>& registrations() {
    static std::map<const ImFontAtlas*, RegisteredFonts> r;
    return r;
}

}  // namespace

const std::vector<char32_t>& ui_characters() {
    static const std::vector<char32_t> chars(std::begin(generated_ui_characters),
                                             std::end(generated_ui_characters) - 1);
    return chars;
}

const std::vector<ImWchar>& ui_glyph_ranges() {
    static const std::vector<ImWchar> ranges = [] {
        ImFontGlyphRangesBuilder builder;
        ImFontAtlas scratch;
        builder.AddRanges(scratch.GetGlyphRangesJapanese());
        for (char32_t c : ui_characters())
            if (c <= 0xFFFF) builder.AddChar(static_cast<ImWchar>(c));
        ImVector<ImWchar> built;
        builder.BuildRanges(&built);
        return std::vector<ImWchar>(built.begin(), built.end());
    }();
    return ranges;
}

std::vector<FontCandidate> editor_font_candidates() {
    // TODO(uiinfra): bold faces and the platform's candidates.
    std::vector<FontCandidate> list = {
        {{"C:\\Windows\\Fonts\\YuGothM.ttc", 0}, FontFace{"C:\\Windows\\Fonts\\YuGothB.ttc", 0}},
        {{"C:\\Windows\\Fonts\\meiryo.ttc", 0}, FontFace{"C:\\Windows\\Fonts\\meiryob.ttc", 0}},
        {{"C:\\Windows\\Fonts\\msgothic.ttc", 0}, std::nullopt},
    };
    for (auto& c : platform_japanese_fonts()) list.push_back(c);
    return list;
}

RegisteredFonts register_font_candidates(ImFontAtlas& atlas, const std::vector<FontCandidate>&,
                                         const FontOptions&) {
    // Not done yet: registers the toolkit's default font only.
    atlas.Clear();
    RegisteredFonts r;
    r.regular = r.bold = atlas.AddFontDefault();
    atlas.Build();
    registrations()[&atlas] = r;
    return r;
}

RegisteredFonts register_editor_fonts(const FontOptions& options) {
    return register_font_candidates(*ImGui::GetIO().Fonts, editor_font_candidates(), options);
}

const RegisteredFonts* registered_fonts(const ImFontAtlas* atlas) {
    if (!atlas && ImGui::GetCurrentContext()) atlas = ImGui::GetIO().Fonts;
    auto it = registrations().find(atlas);
    return it == registrations().end() ? nullptr : &it->second;
}

}  // namespace tolvane::fonts

namespace tolvane::ui {

void push_font(float, bool) { ImGui::PushFont(ImGui::GetFont()); }
void pop_font() { ImGui::PopFont(); }

}  // namespace tolvane::ui
