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

using namespace tolvane;

namespace {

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
            const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            ASSERT_NE(g, nullptr) << "no glyph for U+" << std::hex << static_cast<unsigned>(c) << " " << utf8(c);
            if (c > 0xFFFF && !(c >= 0xE0100 && c <= 0xE01EF)) {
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
        EXPECT_NE(r.regular->FindGlyphNoFallback(u'図'), nullptr);
    }
    {
        ImFontAtlas atlas;
        const auto r = fonts::register_font_candidates(atlas, fonts::editor_font_candidates());
        EXPECT_EQ(r.regular_face, real.regular);
    }
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);
}

// Characters met after the start are added between frames, and however many there are the
// texture stays within 4096 x 4096.
TEST_F(RealFonts, AddedCharactersKeepTheTextureWithinItsLimit) {
    ImFontAtlas atlas;
    fonts::register_font_candidates(atlas, fonts::editor_font_candidates());
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(context);
    const ImFont* font = fonts::registered_fonts()->regular;
    EXPECT_EQ(font->FindGlyphNoFallback(0x9F98), nullptr) << "not among the start-up characters";
    std::vector<ImWchar> all;
    for (ImWchar c = 0x4E00; c <= 0x9FFF; ++c) all.push_back(c);  // every unified ideograph
    fonts::note_characters(all.data(), all.data() + all.size());
    fonts::note_text("𠮷😀");
    EXPECT_TRUE(fonts::add_noted_glyphs());
    EXPECT_FALSE(fonts::add_noted_glyphs()) << "nothing new noted";
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    EXPECT_LE(w, 4096);
    EXPECT_LE(h, 4096);
    font = fonts::registered_fonts()->regular;
    int added = 0;
    for (ImWchar c : all) added += font->FindGlyphNoFallback(c) != nullptr;
    EXPECT_GE(added, 8000);
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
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
    second->Build();
    EXPECT_EQ(fonts::registered_fonts(second), nullptr);
    second->~ImFontAtlas();
}
