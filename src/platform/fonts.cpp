/*
 * Finds font faces on the system and returns them as file path plus face index. Outside Windows
 * the answers come from fontconfig: fc_match turns a text pattern into its best match and copies
 * the result out before the fontconfig objects are freed. fontconfig answers even when the family
 * asked for is missing, so the callers check language, family or weight themselves. On Windows
 * fixed file names are probed in the fonts folder, and the per-character search returns an empty
 * list. Every path returned has passed readable.
 */
#include "platform/fonts.h"

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <string>
#include <system_error>

namespace tolvane {

namespace {

// The error_code overload makes a missing path or an unreachable folder count as false instead of
// throwing. The file itself is not opened.
bool readable(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

#ifndef _WIN32
// The file and face of fontconfig's best match for a pattern, with the family it has.
struct Match {
    FontFace face;
    std::string family;
    // On fontconfig's scale. It stays 0 when the match carries no weight, which then fails the
    // semi-bold test in platform_bold_face.
    int weight = 0;
};

// fontconfig's substitutions, which every pattern takes before it is matched.
void substitute(FcPattern* pattern) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
}

// fontconfig's best match for a pattern (it always finds one), after its substitutions.
FcPattern* best_match(FcPattern* pattern) {
    substitute(pattern);
    FcResult result = FcResultNoMatch;
    return FcFontMatch(nullptr, pattern, &result);
}

// `japanese`: only a face that covers Japanese counts.
std::optional<Match> fc_match(const char* pattern_text, int weight, bool japanese = true) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
    if (!pattern) return std::nullopt;
    // Added before the substitutions, which would otherwise fill in a default weight. A negative
    // value adds none and leaves the choice to them.
    if (weight >= 0) FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPattern* match = best_match(pattern);
    std::optional<Match> out;
    // fontconfig always matches something, so the language is checked.
    FcLangSet* langs = nullptr;
    if (match && (!japanese || (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                                FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang))) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0, w = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &w);
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) family = nullptr;
            // The file and family pointers belong to the match, so both are copied here, before
            // FcPatternDestroy frees them. A match without a file leaves the result empty.
            out = Match{{std::filesystem::path(reinterpret_cast<const char*>(file)), index},
                        family ? reinterpret_cast<const char*>(family) : "", w};
        }
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return out;
}

#endif

}  // namespace

std::vector<FontCandidate> platform_japanese_fonts() {
    std::vector<FontCandidate> out;
#ifdef _WIN32
    const std::filesystem::path dir = "C:\\Windows\\Fonts";
    const std::pair<const char*, const char*> files[] = {
        {"YuGothM.ttc", "YuGothB.ttc"}, {"meiryo.ttc", "meiryob.ttc"}, {"msgothic.ttc", nullptr}};
    for (const auto& [regular, bold] : files) {
        if (!readable(dir / regular)) continue;
        FontCandidate c{{dir / regular, 0}, std::nullopt};
        // A missing bold file only leaves `bold` empty; the regular face is still a candidate.
        if (bold && readable(dir / bold)) c.bold = FontFace{dir / bold, 0};
        out.push_back(c);
    }
#else
    for (const char* pattern : {"sans-serif:lang=ja", "Noto Sans CJK JP", "IPAGothic", "TakaoGothic"}) {
        // The family found is not compared with the one asked for: any substitute that covers
        // Japanese is accepted.
        auto m = fc_match(pattern, FC_WEIGHT_REGULAR);
        if (!m || !readable(m->face.path)) continue;
        // Several patterns can end at one face, for example when IPAGothic is not installed and
        // fontconfig answers with the sans-serif match again. The first place in the order wins.
        bool seen = false;
        for (const auto& c : out) seen = seen || c.regular == m->face;
        if (seen) continue;
        out.push_back({m->face, platform_bold_face(m->face)});
    }
#endif
    return out;
}

std::optional<FontFace> platform_bold_face(const FontFace& regular) {
#ifdef _WIN32
    (void)regular;
    // Windows bold files are paired by name in platform_japanese_fonts, so nothing is looked up
    // here.
    return std::nullopt;
#else
    // The family of the regular face, asked again with a bold weight; a different family or a
    // weight below semi-bold means the family has no bold face.
    int count = 0;
    // Reads the face from the font file itself, which gives the family name from a path and index
    // alone. The query owns the string, so it is copied before the query is destroyed.
    FcPattern* query = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(regular.path.c_str()), regular.face_index,
                                       nullptr, &count);
    if (!query) return std::nullopt;
    FcChar8* family = nullptr;
    std::string family_name;
    if (FcPatternGetString(query, FC_FAMILY, 0, &family) == FcResultMatch)
        family_name = reinterpret_cast<const char*>(family);
    FcPatternDestroy(query);
    if (family_name.empty()) return std::nullopt;
    // Escape the characters fontconfig's name syntax treats specially.
    std::string pattern;
    // A family "A-B" becomes "A\-B"; a bare hyphen would end the name and start a point size.
    for (char ch : family_name) {
        if (ch == '-' || ch == ':' || ch == ',' || ch == '\\') pattern.push_back('\\');
        pattern.push_back(ch);
    }
    // The default `japanese` applies, so a bold face without Japanese is refused too. Comparing
    // with `regular` rejects the case where the face passed in is itself the family's bold match.
    auto m = fc_match(pattern.c_str(), FC_WEIGHT_BOLD);
    if (!m || m->family != family_name || m->weight < FC_WEIGHT_DEMIBOLD || m->face == regular ||
        !readable(m->face.path))
        return std::nullopt;
    return m->face;
#endif
}

std::vector<FontFace> platform_fallback_fonts() {
    std::vector<FontFace> out;
    // Keeps the first occurrence, so a face found twice holds its earlier place in the order.
    auto add = [&](const FontFace& f) {
        if (readable(f.path) && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    };
#ifdef _WIN32
    for (const char* f : {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc", "seguisym.ttf", "seguiemj.ttf"})
        add({std::filesystem::path("C:\\Windows\\Fonts") / f, 0});
#else
    for (const char* family : {"Noto Sans CJK JP", "DejaVu Sans", "Symbola", "Noto Color Emoji"}) {
        // Neither weight nor Japanese coverage is demanded, since symbol and emoji faces would
        // fail the language check.
        auto m = fc_match(family, -1, false);
        // fontconfig always matches something; only the family asked for counts.
        if (m && m->family == family) add(m->face);
    }
#endif
    return out;
}

std::vector<FontFace> platform_faces_for_character(char32_t c) {
    std::vector<FontFace> out;
#ifdef _WIN32
    (void)c;
#else
    if (!FcInit()) return out;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    substitute(pattern);
    FcResult result = FcResultNoMatch;
    // Every face in fontconfig's order for this pattern, not only the best match.
    if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            FcBool outline = FcFalse;
            int index = 0;
            // The sort ranks faces by closeness to the pattern and, with trimming off, also lists
            // ones that lack the character, so each face's own set is tested.
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c)) continue;
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            FontFace face{std::filesystem::path(reinterpret_cast<const char*>(file)), index};
            if (readable(face.path) && std::find(out.begin(), out.end(), face) == out.end()) out.push_back(face);
        }
        // The fonts and their strings belong to this set; the paths were copied into `out` above.
        FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
#endif
    return out;
}

}  // namespace tolvane
