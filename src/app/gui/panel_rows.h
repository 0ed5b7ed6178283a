#pragma once
// Widgets laid out left to right for the ribbon, the inspector and the wizard: each knows its
// own width so a wrapping row can place it before it is drawn.
#include <imgui.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/gui/layout.h"
#include "app/gui/ui.h"

#include "app/gui/theme.h"

namespace tolvane::panel {

inline constexpr ImU32 kGrey = IM_COL32(0xA0, 0xA0, 0xA0, 0xFF);

// Vertical gap of `points`.
inline void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

// A vertical line between widgets of one row.
void vertical_separator();

// A button with bold and/or resized text (size 0: the default size).
bool styled_button(std::string_view label, float size, bool bold, const ImVec2& extent = ImVec2(0, 0));
ImVec2 styled_button_size(std::string_view label, float size, bool bold);
ImVec2 styled_text_size(std::string_view text, float size, bool bold);

// Text wrapped at the wrap position (the content edge when none is pushed). Unlike the toolkit's
// own wrapping, which breaks only at blanks, lines may break between Japanese characters.
// Recorded under the whole text. size 0: the default size; color 0: the text colour.
void wrapped_text(std::string_view text, float size = 0.0f, bool bold = false, ImU32 color = 0);

// One line of text in at most `width`: a longer one ends in an ellipsis and shows in full in a
// tooltip. Recorded under the whole text. size 0: the default size; color 0: the text colour.
void clipped_text(std::string_view text, float width, float size = 0.0f, ImU32 color = 0);

// `head` followed by `tail` in at most `width`: only the head is shortened (with an ellipsis),
// the tail always shows whole. Recorded under the whole text and the tail under its own.
void clipped_text_keeping_tail(std::string_view head, std::string_view tail, float width, float size = 0.0f,
                               ImU32 color = 0);

// Where a text of that width would break: byte offsets of each line's end (for tests too).
std::vector<size_t> wrap_points(std::string_view mapped, const ImFont* font, float font_size, float width);

// Width of a combo box whose face shows the widest of `faces` unclipped, arrow included.
float combo_width(std::initializer_list<std::string_view> faces);

// A label on the baseline of the framed widget (field, button, slider) that follows on its line.
void row_label(std::string_view text);

// A radio button whose circle is outlined, so an unchosen one stays visible on a light frame.
bool outlined_radio_button(std::string_view label, bool active);

// A selectable label as wide as its text.
bool inline_selectable(std::string_view label, bool selected);

// Widgets of a row that wraps onto further lines when the panel is too narrow. A group's
// label stays on the line of the control after it, and a separator stands only between two
// widgets of one line: both wait for the next control to be placed.
class FlowRow {
public:
    FlowRow() = default;
    ~FlowRow();  // a label that no control followed is still drawn
    FlowRow(const FlowRow&) = delete;
    FlowRow& operator=(const FlowRow&) = delete;

    bool button(std::string_view label, bool bold = false);
    bool selectable(std::string_view label, bool selected);
    void bold_label(std::string_view text);
    void separator();
    // Reserves `width` for a widget the caller draws next.
    void place(float width);

private:
    void draw_waiting_label();

    ui::WrapRow row_;
    std::string label_;
    bool label_waits_ = false;
    bool separator_waits_ = false;
};

}  // namespace tolvane::panel
