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
    fonts::append_utf8(s, c);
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
        app.document.pages = {DiagramPage{text, PageSize::A4Landscape, {}, {}},
                              DiagramPage{std::string(text) + "2", PageSize::A4Landscape, {}, {}}};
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
        for (char32_t c : fonts::decode_utf8(text)) {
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
        DrawListPainter painter(&list);
        for (float size : {8.0f, 14.0f, 48.0f}) {
            const Point s = painter.text_size(size, "ああああああああああ");
            EXPECT_NEAR(s.x, 10.0f * size, 0.05f * size) << size;
        }
    });
}

}  // namespace
}  // namespace tolvane
