// Users' texts end to end in the whole editor: every character is drawn from a real glyph,
// shown whole and kept byte for byte through editing and saving.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../test_folders.h"
#include "app/gui/editor_frame.h"
#include "app/gui/fonts.h"
#include "app/gui/fonts_charset.h"
#include "app/gui/headless.h"
#include "canvas/gui/draw_list_painter.h"
#include "model/json_format.h"
#include "platform/files.h"
#include "base/utf8.h"

namespace tolvane {
namespace {
namespace fs = std::filesystem;

// Texts users write: symbols, rare kanji, other scripts, emoji and characters beyond U+FFFF,
// and "##", which the toolkit would take for an id separator in a label.
const char* const kTexts[] = {
    "※○△□★←↑↓℃㈱ “引用” — 髙橋",
    "齟齬…Ω한글😀髙﨑β€™",
    "😀絵文字𠮷",
    "👍OK",
    "題名##隠れ",
    "P##Q",
    "R###S",
};

std::string utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TextPathsTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<test::ScopedKnownFolders> folders;
    PlatformEditorDialogs dialogs;
    EditorApp app;
    Viewport viewport;
    std::unique_ptr<ui::HeadlessHarness> h;

    void SetUp() override {
        if (platform_japanese_fonts().empty()) GTEST_SKIP() << "no Japanese font installed";
        dir = test::fresh_test_folder("tolvane_text_paths");
        fs::create_directories(dir / "home");
        folders = std::make_unique<test::ScopedKnownFolders>(dir / "config", dir / "local", dir / "desktop");
        h = std::make_unique<ui::HeadlessHarness>([this] {
            viewport.begin_frame(false);
            update_editor(app, viewport);
        });
        app = new_editor_state();
        app.document = new_document();
        app.wizard_hidden = true;
        app.dialogs = &dialogs;
    }
    void TearDown() override {
        h.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    DiagramPage& page() { return current_page_mut(app.document); }
    uint64_t put(const std::string& text, float x, float y) {
        const uint64_t id = app.document.next_id++;
        page().shapes.push_back(new_shape(id, ShapeKind::Rectangle, x, y, text));
        return id;
    }
    uint64_t connect(uint64_t from, uint64_t to, const std::string& label) {
        DiagramConnector c;
        c.id = app.document.next_id++;
        c.from_shape_id = from;
        c.to_shape_id = to;
        c.label = label;
        c.stroke_width = 2.0f;
        page().connectors.push_back(c);
        return c.id;
    }
};

TEST_F(TextPathsTest, EveryCharacterIsDrawnFromARealGlyphAndShownWhole) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        app.document.title = text;
        app.document.pages = {DiagramPage{text, PageSize::A4Landscape, {}, {}, {}},
                              DiagramPage{std::string(text) + "2", PageSize::A4Landscape, {}, {}, {}}};
        app.document.active_page = 0;
        const uint64_t a = put(text, 80, 80);
        const uint64_t b = put("箱", 380, 80);
        connect(a, b, text);
        app.status = std::string("保存完了: /tmp/") + text + ".json";
        app.selection = {a};
        // Canvas, inspector field, tabs, toolbar and status bar draw the text; the characters
        // the atlas lacks are added between frames.
        h->frames(3);

        const fonts::RegisteredFonts* reg = fonts::registered_fonts();
        ASSERT_NE(reg, nullptr);
        for (char32_t c : decode_utf8(text, Utf8Replacement::EachByte)) {
            if (c < 0x80) continue;
            for (ImFont* font : {reg->regular, reg->bold})
                EXPECT_NE(font->GetFontBaked(font->LegacySize)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << "U+" << std::hex << static_cast<unsigned>(c) << " " << utf8(c) << " falls back to '?'";
        }
        // Shown whole: the page tab, the toolbar's title and the status text, each as wide as
        // its whole text.
        EXPECT_NE(ui::find_widget_containing(std::string("  ") + text + "  "), nullptr) << "page tab";
        EXPECT_NE(ui::find_widget_containing(std::string(text) + "  ["), nullptr) << "title";
        const ui::WidgetRecord* status = ui::find_widget(app.status);
        ASSERT_NE(status, nullptr) << "status";
        const float status_width = status->rect.GetWidth();
        const std::string shown = app.status;
        float whole = 0.0f;
        h->frame([&] {
            ui::push_font(12.0f);
            whole = ui::whole_text_size(shown).x;
            ui::pop_font();
        });
        EXPECT_GE(status_width + 0.5f, whole) << "status shortened";
        EXPECT_EQ(viewport.title(), std::string("Tolvane - ") + text);
    }
}

TEST_F(TextPathsTest, TypingAfterAstralCharactersKeepsEveryByte) {
    const uint64_t a = put("😀絵文字𠮷", 80, 80);
    const uint64_t b = put("箱", 380, 80);
    const uint64_t c = connect(a, b, "👍OK");
    app.current_file = dir / "typed.json";

    struct Field {
        const char* label;
        bool shape;
    };
    for (const Field& f : {Field{"##inspector_text", true}, Field{"##connector_label", false}}) {
        SCOPED_TRACE(f.label);
        app.selection.clear();
        app.selected_connector.reset();
        if (f.shape)
            app.selection = {a};
        else
            app.selected_connector = c;
        h->frames(2);
        ASSERT_TRUE(h->click(f.label));
        h->press_key(GLFW_KEY_END, f.shape ? ui::ModCtrl : ui::ModNone);
        h->type_text("X");
        h->frame();
    }
    EXPECT_EQ(page().shapes[0].text, "😀絵文字𠮷X");
    EXPECT_EQ(page().connectors[0].label, "👍OKX");
    ASSERT_TRUE(app.save());
    const std::string saved = read_file(dir / "typed.json");
    // Byte for byte the drawing with exactly the typed texts.
    DiagramDocument expected = app.document;
    current_page_mut(expected).shapes[0].text = "😀絵文字𠮷X";
    current_page_mut(expected).connectors[0].label = "👍OKX";
    const Result<std::string> expected_json = document_to_json(expected);
    ASSERT_TRUE(expected_json);
    EXPECT_EQ(saved, *expected_json);
    EXPECT_NE(saved.find("\"text\": \"😀絵文字𠮷X\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"label\": \"👍OKX\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find('\0'), std::string::npos);
    EXPECT_EQ(saved.find("\\u0000"), std::string::npos);
}

// The texts above, a line of 2,000 kanji that nothing drew before, the UI's emoji and a character
// that only a later face of fontconfig's sorted list has.
std::vector<std::string> all_texts() {
    std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
    std::string kanji;
    for (char32_t c = 0x6000; c < 0x6000 + 2000; ++c) append_utf8(kanji, c);
    texts.push_back(kanji);
    texts.push_back("💾📂📄🪄🧲🧹✏⚙ℹ↩↪☑⚡✋✨❌🗑📋🎨🔷📐📝🔗💡🔍⬅➡⬆⬇↔↕⚠✓●");
    texts.push_back("𠀂");
    return texts;
}

// Every text is drawn with no missing glyph, and comes back byte for byte through the inspector's
// text field, its connector label field and the text-edit window for a shape and a page name, each
// typed in and followed by Esc.
TEST_F(TextPathsTest, EveryTextIsDrawnAndKeptThroughEveryFieldAndEsc) {
    h->io().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;  // as in the editor
    const uint64_t a = put("", 80, 80);
    const uint64_t b = put("箱", 380, 300);
    const uint64_t c = connect(a, b, "");
    for (const std::string& text : all_texts()) {
        SCOPED_TRACE(text.substr(0, 40));
        // Drawn on the canvas, in the inspector and as a page name; between frames the faces for
        // characters no face of the chain had are found.
        page().shapes[0].text = text;
        page().connectors[0].label = text;
        page().name = text;
        app.selection = {a};
        app.selected_connector.reset();
        h->frames(3);
        ImFont* regular = fonts::registered_fonts()->regular;
        ImFontBaked* baked = regular->GetFontBaked(regular->LegacySize);
        for (char32_t ch : decode_utf8(text, Utf8Replacement::EachByte)) {
            if (baked->FindGlyphNoFallback(static_cast<ImWchar>(ch))) continue;
            // Only a character that no installed face has may be the missing-glyph mark.
            EXPECT_TRUE(platform_faces_for_character(ch).empty())
                << "U+" << std::hex << static_cast<unsigned>(ch) << " " << utf8(ch) << " is the missing-glyph mark";
            EXPECT_EQ(regular->FallbackChar, IM_UNICODE_CODEPOINT_INVALID) << "drawn as '?'";
        }

        // The inspector's two fields.
        page().shapes[0].text.clear();
        page().connectors[0].label.clear();
        h->frame();
        ASSERT_TRUE(h->click("##inspector_text"));
        h->type_text(text);
        h->press_key(GLFW_KEY_ESCAPE);
        h->frame();
        EXPECT_EQ(page().shapes[0].text, text) << "inspector";
        h->click_at(ImVec2(700.0f, 700.0f));  // leaves the field
        app.selection.clear();
        app.selected_connector = c;
        h->frames(2);
        ASSERT_TRUE(h->click("##connector_label"));
        h->type_text(text);
        h->press_key(GLFW_KEY_ESCAPE);
        h->frame();
        EXPECT_EQ(page().connectors[0].label, text) << "connector label";
        h->click_at(ImVec2(700.0f, 700.0f));
        app.selected_connector.reset();

        // The text-edit window, for a shape's text and for a page name.
        for (const TextEditTarget target : {TextEditTarget::shape_text(a), TextEditTarget::page_name(0)}) {
            app.edit_buffer.clear();
            app.text_edit_target = target;
            h->frames(2);
            h->type_text(text);
            h->press_key(GLFW_KEY_ESCAPE);
            ASSERT_TRUE(h->click("✓ 確定 (OK)"));
        }
        EXPECT_EQ(page().shapes[0].text, text) << "text-edit window";
        EXPECT_EQ(page().name, text) << "page name";
    }
}

// At 200 % a shape's text of 14 points is rasterised at 28 points, not scaled up from a smaller
// size: each glyph quad in the frame's draw data is its glyph's pixels one to one, up to the
// rounding of the size to whole pixels (under half a pixel), and its glyph was rasterised for the
// text's size.
TEST_F(TextPathsTest, ShapeTextAt200PercentIsRasterisedAtItsSize) {
    const uint64_t a = put("髙高𠮷吉", 100, 100);
    page().shapes[0].font_size = 14.0f;
    page().shapes[0].width = 300.0f;
    (void)a;
    app.canvas.zoom = 2.0f;
    h->frames(3);
    ImFont* font = fonts::registered_fonts()->regular;
    const float size = 28.0f * fonts::line_height_per_em();
    ImFontBaked* baked = font->GetFontBaked(size);
    EXPECT_NEAR(baked->Size, size, 0.5f);
    const ImTextureData* tex = h->io().Fonts->TexData;
    ASSERT_NE(tex, nullptr);
    const ImDrawData* data = ImGui::GetDrawData();
    for (char32_t c : decode_utf8("髙高𠮷吉", Utf8Replacement::EachByte)) {
        const ImFontGlyph* g = baked->FindGlyphNoFallback(static_cast<ImWchar>(c));
        ASSERT_NE(g, nullptr) << utf8(c);
        // Rasterised one to one at the baked size.
        EXPECT_NEAR((g->U1 - g->U0) * static_cast<float>(tex->Width), g->X1 - g->X0, 0.01f) << utf8(c);
        EXPECT_GT(g->Y1 - g->Y0, 0.6f * 28.0f) << utf8(c);
        bool found = false;
        for (const ImDrawList* list : data->CmdLists)
            for (int v = 0; v + 3 < list->VtxBuffer.Size && !found; ++v) {
                const ImDrawVert* q = list->VtxBuffer.Data + v;
                if (q[0].uv.x != g->U0 || q[0].uv.y != g->V0 || q[2].uv.x != g->U1 || q[2].uv.y != g->V1) continue;
                found = true;
                const float width = q[2].pos.x - q[0].pos.x, height = q[2].pos.y - q[0].pos.y;
                EXPECT_NEAR(width, (g->X1 - g->X0) * size / baked->Size, 0.01f) << utf8(c);
                EXPECT_NEAR(width / (g->X1 - g->X0), 1.0f, 0.5f / baked->Size + 0.001f) << utf8(c);
                EXPECT_NEAR(height / (g->Y1 - g->Y0), 1.0f, 0.5f / baked->Size + 0.001f) << utf8(c);
            }
        EXPECT_TRUE(found) << "no quad of " << utf8(c) << " at its size in the frame";
    }
}

// The text-edit window round-trips every string unchanged, through OK.
TEST_F(TextPathsTest, TextEditWindowKeepsEveryString) {
    const uint64_t a = put("", 80, 80);
    for (const char* text : kTexts) {
        app.edit_buffer = text;
        app.text_edit_target = TextEditTarget::shape_text(a);
        h->frames(3);
        ASSERT_TRUE(h->click("✓ 確定 (OK)"));
        EXPECT_EQ(page().shapes[0].text, text);
    }
}

// A text's size is its em: at 100 % ten "あ" of a 14.0 text span 140 pixels, as in the SVG.
TEST_F(TextPathsTest, CanvasTextEmIsItsSize) {
    h->frame();
    h->frame([] {
        ImDrawList list(ImGui::GetDrawListSharedData());
        DrawListPainter painter(&list, fonts::line_height_per_em());
        for (float size : {8.0f, 14.0f, 48.0f}) {
            const Point s = painter.text_size(size, "ああああああああああ");
            EXPECT_NEAR(s.x, 10.0f * size, 0.05f * size) << size;
        }
    });
}

}  // namespace
}  // namespace tolvane
