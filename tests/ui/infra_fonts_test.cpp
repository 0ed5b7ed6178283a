#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/gui/fonts.h"
#include "app/gui/fonts_charset.h"
#include "app/gui/headless.h"
#include "app/gui/ui.h"
#include "platform/files.h"
#include "base/utf8.h"

using namespace tolvane;

namespace {

std::string utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

// The glyph a font draws for a character at its registered size, after the system's faces were
// asked for it (as between two frames); null when it would draw the missing-glyph mark.
const ImFontGlyph* drawn_glyph(ImFont* font, char32_t c) {
    ImFontBaked* baked = font->GetFontBaked(font->LegacySize);
    if (const ImFontGlyph* g = baked->FindGlyphNoFallback(static_cast<ImWchar>(c))) return g;
    if (!fonts::add_faces_for_missing_characters(font->ContainerAtlas)) return nullptr;
    return font->GetFontBaked(font->LegacySize)->FindGlyphNoFallback(static_cast<ImWchar>(c));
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

TEST(Labels, ReachImGuiAsWritten) {
    // Characters above U+FFFF, variation selectors and "##" stay as they are; the pointer is
    // cached.
    for (const char* text : {"💾 保存して続行 (Save)", "⚠️ 注意", "𠮷野家 🧲", "キャンセル##cancel"}) {
        const char* first = ui::label(text);
        EXPECT_STREQ(first, text);
        EXPECT_EQ(first, ui::label(text));
    }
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

// Every character of the UI texts (the literals of the program sources) is drawn by the
// registered faces, in regular and bold: none is the missing-glyph mark.
TEST_F(RealFonts, EveryUiCharacterHasAGlyphInEveryFace) {
    ui::HeadlessHarness h;
    h.frame();
    const fonts::RegisteredFonts* reg = fonts::registered_fonts();
    ASSERT_NE(reg, nullptr);
    ASSERT_TRUE(reg->japanese);
    const std::filesystem::path root = TOLVANE_SOURCE_DIR;
    const std::vector<char32_t> chars = fonts::scan_source_characters({root / "src", root / "setup"});
    ASSERT_GT(chars.size(), 300u);
    for (ImFont* font : {reg->regular, reg->bold}) {
        for (char32_t c : chars) {
            const ImFontGlyph* g = drawn_glyph(font, c);
            ASSERT_NE(g, nullptr) << "no glyph for U+" << std::hex << static_cast<unsigned>(c) << " " << utf8(c);
            if (c > 0xFFFF && !(c >= 0xE0100 && c <= 0xE01EF)) {
                EXPECT_TRUE(g->Visible) << "empty glyph for " << utf8(c);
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
    EXPECT_NE(drawn_glyph(r.regular, u'図'), nullptr);
}

TEST(EditorFontsFallback, NoReadableCandidateKeepsTheDefaultFont) {
    ImFontAtlas atlas;
    const auto r = fonts::register_font_candidates(atlas, {{{"/nonexistent/a.ttc", 0}, std::nullopt}});
    EXPECT_FALSE(r.japanese);
    ASSERT_NE(r.regular, nullptr);
    EXPECT_EQ(r.regular, r.bold);
    EXPECT_NE(drawn_glyph(r.regular, u'A'), nullptr);
}

TEST_F(RealFonts, BoldFaceIsTheSameFamilysBold) {
    const FontCandidate c = platform_japanese_fonts().front();
    const std::filesystem::path regular = c.regular.path;
    if (regular.filename() != "NotoSansCJK-Regular.ttc") GTEST_SKIP() << "checked with Noto Sans CJK";
    ASSERT_TRUE(c.bold.has_value());
    EXPECT_EQ(c.bold->path.filename(), "NotoSansCJK-Bold.ttc");
    EXPECT_EQ(c.bold->face_index, c.regular.face_index);  // the Japanese face of the collection
}

// A candidate that reads but does not parse is passed over like a missing one, and a path that
// names another platform's folder is never looked up in the working folder.
TEST_F(RealFonts, UnusableCandidatesAreSkipped) {
    const FontCandidate real = platform_japanese_fonts().front();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tolvane_font_candidates";
    std::filesystem::create_directories(dir);
    const std::filesystem::path garbage = dir / "broken.ttc";
    std::ofstream(garbage, std::ios::binary) << std::string(4096, 'x');
#ifndef _WIN32
    // A real font under a Windows name in the working folder would be read if that name were
    // looked up relative to it. (On Windows the name is absolute: it is the system's own font.)
    const std::filesystem::path stray = dir / "C:\\Windows\\Fonts\\YuGothM.ttc";
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", stray,
                               std::filesystem::copy_options::overwrite_existing);
#endif
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    struct Case {
        std::vector<FontCandidate> candidates;
    };
    const Case cases[] = {
        {{{{garbage, 0}, std::nullopt}, real}},
        {{{{real.regular.path, 99}, std::nullopt}, real}},  // no such face in the collection
        {{{{"C:\\Windows\\Fonts\\YuGothM.ttc", 0}, std::nullopt}, real}},
        {{{real.regular, FontFace{garbage, 0}}, real}},      // a bold face that does not parse is dropped
    };
    for (const auto& c : cases) {
        ImFontAtlas atlas;
        const auto r = fonts::register_font_candidates(atlas, c.candidates);
        EXPECT_TRUE(r.japanese);
        EXPECT_EQ(r.regular_face, real.regular);
        EXPECT_NE(drawn_glyph(r.regular, u'図'), nullptr);
    }
    {
        ImFontAtlas atlas;
        const auto r = fonts::register_font_candidates(atlas, fonts::editor_font_candidates());
        EXPECT_EQ(r.regular_face, real.regular);
    }
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);
}

// Characters met after the start are rasterised as they are drawn, however many there are: every
// unified ideograph, a character of CJK extension B and an emoji.
TEST_F(RealFonts, AnyNumberOfCharactersIsDrawn) {
    ui::HeadlessHarness h;
    h.frame();
    ImFont* font = fonts::registered_fonts()->regular;
    int drawn = 0, total = 0;
    for (char32_t c = 0x4E00; c <= 0x9FFF; ++c, ++total) drawn += drawn_glyph(font, c) != nullptr;
    EXPECT_GE(drawn, total - 40) << "of " << total;
    EXPECT_NE(drawn_glyph(font, U'𠮷'), nullptr);
    EXPECT_NE(drawn_glyph(font, U'😀'), nullptr);
    // A character no face has is drawn as the missing-glyph mark, not as a question mark.
    EXPECT_EQ(font->FallbackChar, IM_UNICODE_CODEPOINT_INVALID);
}

// A character that no face of the chain has but another installed face has is drawn from that
// face: the system's sorted list of faces for it is asked between frames.
TEST_F(RealFonts, CharacterOutsideTheChainIsDrawnFromAnInstalledFace) {
    ui::HeadlessHarness h;
    h.frame();
    ImFont* font = fonts::registered_fonts()->regular;
    for (char32_t c : {U'\U00020002', U'\uFB37', U'\uFB3D', U'\U0002A6D6', U'\u0E3F', U'\u16A0', U'\u2C00'}) {
        if (font->GetFontBaked(font->LegacySize)->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
        if (platform_faces_for_character(c).empty()) continue;
        // Drawn in a frame (noted as missing), looked up between frames, drawn in the next.
        const std::string text = utf8(c);
        h.frame([&] { ImGui::GetForegroundDrawList()->AddText(ImVec2(10, 10), IM_COL32_BLACK, text.c_str()); });
        h.frame();
        EXPECT_NE(font->GetFontBaked(font->LegacySize)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << "U+" << std::hex << static_cast<unsigned>(c);
        return;
    }
    GTEST_SKIP() << "every candidate is in the chain or in no installed face";
}

// A registration outlives its atlas only as a stale entry: another atlas made at the same
// address is not taken for the registered one.
TEST_F(RealFonts, AnotherAtlasAtTheSameAddressIsNotTheRegisteredOne) {
    alignas(ImFontAtlas) unsigned char storage[sizeof(ImFontAtlas)];
    auto* first = new (storage) ImFontAtlas();
    fonts::register_font_candidates(*first, fonts::editor_font_candidates());
    EXPECT_NE(fonts::registered_fonts(first), nullptr);
    first->~ImFontAtlas();
    auto* second = new (storage) ImFontAtlas();
    second->AddFontDefault();
    EXPECT_EQ(fonts::registered_fonts(second), nullptr);
    second->~ImFontAtlas();
}
