/*
 * Draws the window frame and the pages that both setup programs share, anew for each frame, with
 * clicks reported through return values and callbacks. A frame runs the header band,
 * begin_setup_body, one of the two pages and end_setup_body. Sizes and gaps come from a
 * SetupShellStyle, while the options and buttons are left to the callbacks. register_jp_font and
 * apply_setup_visuals write into the current ImGui context, so one must exist before they are
 * called.
 */
#include "setup_shell.h"

#include <algorithm>

#include "app/gui/fonts.h"
#include "app/gui/layout.h"
#include "app/gui/panels.h"
#include "app/gui/ui.h"
#include "platform/fonts.h"

namespace tolvane {

namespace {

constexpr ImU32 rgb(unsigned r, unsigned g, unsigned b) { return IM_COL32(r, g, b, 255); }

constexpr ImU32 header_fill = rgb(0x2B, 0x57, 0x9A);
constexpr ImU32 header_title_color = rgb(0xFF, 0xFF, 0xFF);
constexpr ImU32 header_subtitle_color = rgb(0xE2, 0xE8, 0xF0);
constexpr ImU32 body_fill = rgb(0xF8, 0xFA, 0xFC);
constexpr ImU32 options_stroke = rgb(0xCB, 0xD5, 0xE1);
constexpr ImU32 done_heading_color = rgb(0x1E, 0x5B, 0xB6);
constexpr float body_margin = 18.0f;
constexpr float confirm_heading_size = 14.0f;
constexpr float options_margin = 12.0f;
constexpr float log_margin = 10.0f;

// A framed group: the content inset by `margin`, a border drawn around it afterwards.
template <class F>
void group_frame(float margin, ImU32 stroke, const F& content) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(start.x + margin, start.y + margin));
    ImGui::BeginGroup();
    content();
    // An empty group still has a frame around its margins.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    ImGui::EndGroup();
    // The frame's size comes from what was just drawn, so the rectangle must be read right after
    // EndGroup, before another item takes its place as the last one.
    const ImVec2 inner_max = ImGui::GetItemRectMax();
    // The empty Dummy lies one ItemSpacing.y below the content, which is taken off again to make
    // the bottom margin equal the top one. With a start at y 100, margin 12, spacing 4 and content
    // 40 high, the content ends at 152, the group at 156 and the frame at 164.
    const ImVec2 max(inner_max.x + margin, inner_max.y - ImGui::GetStyle().ItemSpacing.y + margin);
    ImGui::GetWindowDrawList()->AddRect(start, max, stroke, ImGui::GetStyle().FrameRounding, 0, 1.0f);
    // Back at the corner, a single Dummy claims the whole framed area, so the next item starts
    // below the border and not inside it.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(max.x - start.x, max.y - start.y));
}

}  // namespace

// The values go by member order, so a member moved or added in SetupShellStyle has to be matched
// here and in the uninstaller's style.
const SetupShellStyle installer_shell_style{
    "Tolvane セットアップウィザード (Ver 1.0.0)", "Tolvane Setup", 600, 440, ImVec2(18.0f, 14.0f), 18.0f, 12.5f,
    10.0f, 20.0f, 16.0f, 8.0f, 18.0f,
};

const SetupShellStyle uninstaller_shell_style{
    "Tolvane アンインストーラー & 設定リセット", "Tolvane Uninstaller", 560, 400, ImVec2(16.0f, 12.0f), 17.0f, 12.0f,
    10.0f, 18.0f, 15.0f, 8.0f, 16.0f,
};

void register_jp_font() {
    std::vector<FontCandidate> candidates;
    // The paths are listed without testing that the files exist; picking a readable one is left to
    // the registration below. The order is the order of preference.
    for (const char* file : {"C:\\Windows\\Fonts\\YuGothM.ttc", "C:\\Windows\\Fonts\\meiryo.ttc", "C:\\Windows\\Fonts\\msgothic.ttc"}) {
        FontFace face{file, 0};
        candidates.push_back({face, platform_bold_face(face)});
    }
    for (FontCandidate& c : platform_japanese_fonts()) candidates.push_back(std::move(c));
    fonts::FontOptions options;
    options.base_size = 14.0f;
    fonts::register_font_candidates(*ImGui::GetIO().Fonts, candidates, options);
}

void apply_setup_visuals() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    // Buttons, fields and selectables share the frame and grab rounding.
    style.FrameRounding = 4.0f;
    style.GrabRounding = 4.0f;
}

Status run_setup_window(const SetupShellStyle& style, const AppFactory& factory) {
    WindowOptions options;
    options.app_name = style.app_name;
    options.title = style.title;
    options.inner_width = style.inner_width;
    options.inner_height = style.inner_height;
    return run_window(options, factory);
}

void show_header_band(const SetupShellStyle& style, std::string_view title, std::string_view subtitle) {
    ui::begin_top_panel("setup_header", ui::PanelFrame{header_fill, 0.0f, 0, style.header_margin});
    ui::text_styled(title, style.header_title_size, true, header_title_color);
    ui::text_styled(subtitle, style.header_subtitle_size, false, header_subtitle_color);
    ui::end_panel();
}

void begin_setup_body() {
    ui::begin_central_panel("setup_body", ui::PanelFrame{body_fill, 0.0f, 0, ImVec2(body_margin, body_margin)});
}

void end_setup_body() { ui::end_panel(); }

void add_space(float amount) {
    // The spacing after the previous item and after the Dummy both count, so one is taken off.
    // With a spacing of 4, an amount of 10 gives 4 + 6 + 4 = 14. An amount below the spacing gives
    // an empty Dummy and so a gap of twice the spacing.
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    ImGui::Dummy(ImVec2(0.0f, std::max(amount - spacing, 0.0f)));
}

void show_confirm_page(const SetupShellStyle& style, std::string_view heading, const std::function<void()>& options,
                       const std::function<void()>& buttons) {
    ui::text_styled(heading, confirm_heading_size, true);
    add_space(style.confirm_heading_space);
    group_frame(options_margin, options_stroke, options);
    add_space(style.confirm_options_space);
    buttons();
}

void show_done_page(const SetupShellStyle& style, std::string_view heading, const std::vector<std::string>& log,
                    const std::function<void()>& close_row) {
    ui::text_styled(heading, style.done_heading_size, true, done_heading_color);
    add_space(style.done_heading_space);
    group_frame(log_margin, ImGui::GetColorU32(ImGuiCol_Border), [&] { show_log(log); });
    add_space(style.done_log_space);
    close_row();
}

void show_log(const std::vector<std::string>& log) {
    for (const std::string& line : log) ui::text(line);
}

bool option_toggle(std::string_view text, bool* value, bool bold) {
    if (bold) ui::push_font(fonts::body_points, true);
    // The text is measured here, after the bold font is pushed, so the clickable area fits the
    // label as it is drawn.
    bool clicked = ui::selectable(text, *value, 0, ui::text_size(text));
    if (bold) ui::pop_font();
    if (clicked) *value = !*value;
    return clicked;
}

// Push and pop test the same condition and need the same button, or the font stack goes out of
// balance. A plain button pushes nothing, and a bold one without a size of its own uses
// body_points.
void styled_button_font_push(const RowButton& b) {
    if (b.size > 0.0f || b.bold) ui::push_font(b.size > 0.0f ? b.size : fonts::body_points, b.bold);
}

void styled_button_font_pop(const RowButton& b) {
    if (b.size > 0.0f || b.bold) ui::pop_font();
}

bool styled_button(const RowButton& b) {
    styled_button_font_push(b);
    bool clicked = ui::button(b.label);
    styled_button_font_pop(b);
    return clicked;
}

// Works in two passes, because the row needs its full height before the first button is placed.
// Each size is measured in the button's own font. `height` is a minimum: with 0 and buttons 24 and
// 30 high, the row is 30 high.
int right_to_left_buttons(std::initializer_list<RowButton> buttons, float height) {
    std::vector<ImVec2> sizes;
    for (const RowButton& b : buttons) {
        styled_button_font_push(b);
        sizes.push_back(ui::button_size(b.label));
        styled_button_font_pop(b);
        height = std::max(height, sizes.back().y);
    }
    ui::RightToLeftRow row(height);
    int clicked = -1, i = 0;
    // The same order as in the first pass keeps sizes[i] with its button. The loop goes on after a
    // click, so the row is complete in that frame too.
    for (const RowButton& b : buttons) {
        row.next(sizes[static_cast<size_t>(i)]);
        if (styled_button(b)) clicked = i;
        ++i;
    }
    row.end();
    return clicked;
}

}  // namespace tolvane
