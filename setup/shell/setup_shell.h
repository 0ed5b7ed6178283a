#pragma once
// The window both setup programs share: a blue header band over a light body showing either
// the confirm page (heading, options, buttons) or the done page (heading, result lines, close).
#include <imgui.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/gui/window_runner.h"

namespace tolvane {

// What differs between the two programs' windows (sizes in points).
struct SetupShellStyle {
    const char* title;
    const char* app_name;
    int inner_width;
    int inner_height;
    ImVec2 header_margin;  // left and right / top and bottom
    float header_title_size;
    float header_subtitle_size;
    float confirm_heading_space;
    float confirm_options_space;
    float done_heading_size;
    float done_heading_space;
    float done_log_space;
};

extern const SetupShellStyle installer_shell_style;
extern const SetupShellStyle uninstaller_shell_style;

// The first readable of Yu Gothic, Meiryo and MS Gothic, else the platform's Japanese face,
// else the toolkit's default font.
void register_jp_font();
// Light visuals with widget corners rounded by 4.
void apply_setup_visuals();

// Opens the window of the style's title, size and name and runs it until it closes.
Status run_setup_window(const SetupShellStyle& style, const AppFactory& factory);

// The header band: title and subtitle on #2B579A.
void show_header_band(const SetupShellStyle& style, std::string_view title, std::string_view subtitle);
// The body panel (#F8FAFC, margin 18) holding the current page. Pair with end_setup_body.
void begin_setup_body();
void end_setup_body();

// The confirm page: bold heading, the options inside a framed group, then the button row.
void show_confirm_page(const SetupShellStyle& style, std::string_view heading, const std::function<void()>& options,
                       const std::function<void()>& buttons);
// The done page: the heading in #1E5BB6, the result lines in a framed group, then the close row.
void show_done_page(const SetupShellStyle& style, std::string_view heading, const std::vector<std::string>& log,
                    const std::function<void()>& close_row);

// Each result line as a plain label.
void show_log(const std::vector<std::string>& log);

// An option shown as a selectable label (its text starts with "☑ " in both states); the label is
// drawn selected while the option is on and a click flips it. True when it was flipped.
bool option_toggle(std::string_view text, bool* value, bool bold = false);

// Extra vertical space before the next item, on top of the usual item spacing.
void add_space(float amount);

struct RowButton {
    std::string_view label;
    float size = 0.0f;  // 0: the default size
    bool bold = false;
};
void styled_button_font_push(const RowButton& b);
void styled_button_font_pop(const RowButton& b);
bool styled_button(const RowButton& b);

// A right-to-left row: the first button is the rightmost, each next one stands to its left,
// all centred vertically. Returns the index of the clicked button, or -1.
int right_to_left_buttons(std::initializer_list<RowButton> buttons, float height = 0.0f);

}  // namespace tolvane
