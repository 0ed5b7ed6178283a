#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/gui/fonts.h"
#include "app/gui/fonts_charset.h"
#include "app/gui/headless.h"
#include "app/gui/ui.h"
#include "platform/files.h"

using namespace tolvane;

namespace {

bool has_astral(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0xF0) return true;
    return false;
}

std::string utf8(char32_t c) {
    std::string s;
    fonts::append_utf8(s, c);
    return s;
}

}  // namespace

TEST(LiteralScan, TakesOnlyStringAndCharacterLiterals) {
    struct Case {
        const char* source;
        std::u32string expected;
    };
    const Case cases[] = {
        {"// コメント\nauto s = \"保存\";", U"保存"},
        {"/* ✓ */ f(\"a\\\"✓\");", U"✓"},
        {"auto r = R\"x(「)」)x\"; // ×", U"「)」"},
        {"int n = 1'000; auto c = u8\"💾\";", U"💾"},
        {"char32_t c = U'→';", U"→"},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> out;
        fonts::collect_literal_characters(c.source, out);
        std::u32string got(out.begin(), out.end());
        std::u32string want;
        for (char32_t ch : c.expected)
            if (ch >= 0x80) want.push_back(ch);
        EXPECT_EQ(got, want) << c.source;
    }
}

TEST(LiteralScan, BuildTimeListMatchesTheSources) {
    // The atlas is sized from a list generated at build time; it must be the sources' current one.
    const std::filesystem::path root = TOLVANE_SOURCE_DIR;
    EXPECT_EQ(fonts::scan_source_characters({root / "src", root / "setup", root / "tests"}), fonts::ui_characters());
}

TEST(LabelMapping, NoCharacterAboveFfffReachesImGui) {
    std::vector<char32_t> astral;
    for (char32_t c : fonts::ui_characters())
        if (c > 0xFFFF) astral.push_back(c);
    // Among them the labels' usual ones and those only a colour emoji font has.
    for (char32_t c : std::u32string(U"📄📂💾🪄🎨🗑🧲🧹"))
        EXPECT_NE(std::find(astral.begin(), astral.end(), c), astral.end()) << utf8(c);
    std::set<char32_t> seen;
    for (char32_t c : astral) {
        const std::string text = "A" + utf8(c) + " 保存";
        const std::string mapped = ui::label(text);
        EXPECT_FALSE(has_astral(mapped)) << text;
        const std::u32string decoded = fonts::decode_utf8(mapped);
        ASSERT_EQ(decoded.size(), 5u);
        EXPECT_GE(decoded[1], 0xE000u);
        EXPECT_LE(decoded[1], 0xF8FFu);
        EXPECT_TRUE(seen.insert(decoded[1]).second) << "two characters share a private-use code point";
        EXPECT_EQ(decoded.substr(2), U" 保存");
    }
}

TEST(LabelMapping, DropsVariationSelectorsAndKeepsPlainTextAsIs) {
    EXPECT_EQ(ui::map_label("⚠️ 注意"), "⚠ 注意");
    EXPECT_EQ(ui::map_label("キャンセル##cancel"), "キャンセル##cancel");
    // Cached: the same pointer and text on the next call.
    const char* first = ui::label("💾 保存して続行 (Save)");
    EXPECT_EQ(first, ui::label("💾 保存して続行 (Save)"));
    EXPECT_FALSE(has_astral(first));
    // A character the atlas has no glyph for becomes the replacement character, never a raw
    // four-byte sequence.
    EXPECT_EQ(fonts::decode_utf8(ui::map_label("\U0001F9A9")), std::u32string(U"\uFFFD"));
}

TEST(EditorFonts, CandidatesStartWithTheFiveInOrder) {
    const auto list = fonts::editor_font_candidates();
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[0].regular.path, std::filesystem::path("C:\\Windows\\Fonts\\YuGothM.ttc"));
    EXPECT_EQ(list[1].regular.path, std::filesystem::path("C:\\Windows\\Fonts\\meiryo.ttc"));
    EXPECT_EQ(list[2].regular.path, std::filesystem::path("C:\\Windows\\Fonts\\msgothic.ttc"));
    EXPECT_EQ(list[3].regular.path, path_from_utf8("/System/Library/Fonts/ヒラギノ角ゴシック W4.ttc"));
    EXPECT_EQ(list[4].regular.path, std::filesystem::path("/System/Library/Fonts/Hiragino Sans GB.ttc"));
    for (const auto& c : list) EXPECT_EQ(c.regular.face_index, 0);
}

class RealFonts : public ::testing::Test {
protected:
    void SetUp() override {
        if (platform_japanese_fonts().empty()) GTEST_SKIP() << "no Japanese font installed";
    }
};

TEST_F(RealFonts, EveryUiCharacterHasAGlyphInEveryFace) {
    ui::HeadlessHarness h;
    h.frame();
    const fonts::RegisteredFonts* reg = fonts::registered_fonts();
    ASSERT_NE(reg, nullptr);
    ASSERT_TRUE(reg->japanese);
    unsigned char* pixels = nullptr;
    int w = 0, hh = 0;
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &w, &hh);
    for (ImFont* font : {reg->regular, reg->bold}) {
        for (char32_t c : fonts::ui_characters()) {
            if ((c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D) continue;
            const char32_t id = ui::mapped_code_point(c);
            const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(id));
            ASSERT_NE(g, nullptr) << "no glyph for U+" << std::hex << static_cast<unsigned>(c) << " " << utf8(c);
            if (c > 0xFFFF) {
                // The emoji's pixels were filled in after the atlas was built.
                int ink = 0;
                const int x0 = static_cast<int>(g->U0 * w), x1 = static_cast<int>(g->U1 * w);
                const int y0 = static_cast<int>(g->V0 * hh), y1 = static_cast<int>(g->V1 * hh);
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) ink += pixels[y * w + x] > 0;
                EXPECT_GT(ink, 4) << "empty glyph for " << utf8(c);
                EXPECT_GT(g->AdvanceX, 4.0f);
            }
        }
    }
}

TEST_F(RealFonts, FirstReadableCandidateWins) {
    const FontCandidate real = platform_japanese_fonts().front();
    ImFontAtlas atlas;
    const auto r = fonts::register_font_candidates(atlas, {{{"/nonexistent/a.ttc", 0}, std::nullopt}, real});
    EXPECT_TRUE(r.japanese);
    EXPECT_EQ(r.regular_face, real.regular);
    EXPECT_EQ(r.bold_face, real.bold);
    EXPECT_TRUE(atlas.IsBuilt());
    EXPECT_NE(r.regular->FindGlyphNoFallback(u'図'), nullptr);
}

TEST(EditorFontsFallback, NoReadableCandidateKeepsTheDefaultFont) {
    ImFontAtlas atlas;
    const auto r = fonts::register_font_candidates(atlas, {{{"/nonexistent/a.ttc", 0}, std::nullopt}});
    EXPECT_FALSE(r.japanese);
    ASSERT_NE(r.regular, nullptr);
    EXPECT_EQ(r.regular, r.bold);
    EXPECT_NE(r.regular->FindGlyphNoFallback(u'A'), nullptr);
}

TEST_F(RealFonts, BoldFaceIsTheSameFamilysBold) {
    const FontCandidate c = platform_japanese_fonts().front();
    const std::filesystem::path regular = c.regular.path;
    if (regular.filename() != "NotoSansCJK-Regular.ttc") GTEST_SKIP() << "checked with Noto Sans CJK";
    ASSERT_TRUE(c.bold.has_value());
    EXPECT_EQ(c.bold->path.filename(), "NotoSansCJK-Bold.ttc");
    EXPECT_EQ(c.bold->face_index, c.regular.face_index);  // the Japanese face of the collection
}
