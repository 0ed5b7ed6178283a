#pragma once
// The UI layer over Dear ImGui. Every label goes through ui::label, which hands ImGui a
// zero-terminated copy and notes characters the font atlas has no glyph for yet, and every
// widget drawn through these wrappers is recorded into a per-frame widget registry that tests
// look widgets up in by their label.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::ui {

// The text, zero-terminated, with its characters noted for the font atlas. Cached, so calling
// it every frame is cheap; the pointer stays valid at least until a few thousand other labels
// have been asked for.
const char* label(std::string_view utf8);

// One widget drawn in the current frame.
struct WidgetRecord {
    std::string label;  // as the code gave it, "##id" part included
    std::string text;   // what the widget shows: the label's visible part, or a text shown whole
    ImGuiID id = 0;     // 0 for plain texts
    ImRect rect;        // screen rectangle
    bool hovered = false;
    bool active = false;
    int frame = 0;      // ImGui frame count when it was drawn
};

// Records the last item drawn (ImGui's "last item") under a label; for anything drawn directly.
// `whole`: the label is a text shown whole, "##" included.
void record_item(std::string_view label, bool whole = false);
// Records the last item under a label that shows `text` whole.
void record_item_showing(std::string_view label, std::string_view text);
// Records an arbitrary rectangle.
void record_rect(std::string_view label, ImGuiID id, const ImRect& rect, bool hovered = false, bool active = false,
                 bool whole = false);

// The widgets of the last frame. Lookups match the text a widget shows (a label's part before
// "##"); a query containing "##" matches the whole label or a text shown whole.
const std::vector<WidgetRecord>& widgets();
const WidgetRecord* find_widget(std::string_view label);
const WidgetRecord* find_widget_containing(std::string_view fragment);
std::vector<const WidgetRecord*> find_widgets(std::string_view label);
// The visible part of a label: everything before "##".
std::string_view visible_label(std::string_view label);

// Widgets. Each maps its label and records the item.
bool button(std::string_view label, const ImVec2& size = ImVec2(0, 0));
bool small_button(std::string_view label);
bool selectable(std::string_view label, bool selected = false, ImGuiSelectableFlags flags = 0,
                const ImVec2& size = ImVec2(0, 0));
// A selectable and a button that show a user's text whole ("##" in it is no id separator),
// under an id of their own. Recorded under the text.
bool selectable_text(std::string_view text, std::string_view id, bool selected = false,
                     ImGuiSelectableFlags flags = 0, const ImVec2& size = ImVec2(0, 0));
bool button_text(std::string_view text, std::string_view id, const ImVec2& size = ImVec2(0, 0));
bool checkbox(std::string_view label, bool* value);
bool radio_button(std::string_view label, bool active);
bool begin_combo(std::string_view label, std::string_view preview, ImGuiComboFlags flags = 0);
void end_combo();
bool menu_item(std::string_view label, const char* shortcut = nullptr, bool selected = false, bool enabled = true);
bool begin_menu(std::string_view label, bool enabled = true);
void end_menu();
void text(std::string_view text);
void text_colored(const ImVec4& color, std::string_view text);
void text_colored(ImU32 color, std::string_view text);
void text_disabled(std::string_view text);
void text_wrapped(std::string_view text);
// Text in another size (points, ordinary text being 12.5; see fonts.h) and weight, optionally
// coloured (0: the style's text colour).
void text_styled(std::string_view text, float points, bool bold, ImU32 color = 0);
bool input_text(std::string_view label, std::string* value, ImGuiInputTextFlags flags = 0);
// Call before the text field `field`: while it is being edited, Esc does not reach it (Dear ImGui
// would put back the text it had when it was focused, dropping what was typed since).
void keep_text_on_escape(ImGuiID field);
bool input_text_with_hint(std::string_view label, std::string_view hint, std::string* value,
                          ImGuiInputTextFlags flags = 0);
bool input_text_multiline(std::string_view label, std::string* value, const ImVec2& size = ImVec2(0, 0),
                          ImGuiInputTextFlags flags = 0);
bool slider_float(std::string_view label, float* value, float min, float max, const char* format = "%.3f",
                  ImGuiSliderFlags flags = 0);
bool slider_int(std::string_view label, int* value, int min, int max, const char* format = "%d",
                ImGuiSliderFlags flags = 0);
bool drag_float(std::string_view label, float* value, float speed = 1.0f, float min = 0.0f, float max = 0.0f,
                const char* format = "%.3f", ImGuiSliderFlags flags = 0);
bool drag_int(std::string_view label, int* value, float speed = 1.0f, int min = 0, int max = 0,
              const char* format = "%d", ImGuiSliderFlags flags = 0);
bool color_edit4(std::string_view label, float color[4], ImGuiColorEditFlags flags = 0);
bool collapsing_header(std::string_view label, ImGuiTreeNodeFlags flags = 0);
bool begin_tab_bar(std::string_view id, ImGuiTabBarFlags flags = 0);
void end_tab_bar();
bool begin_tab_item(std::string_view label, bool* open = nullptr, ImGuiTabItemFlags flags = 0);
void end_tab_item();
bool tab_item_button(std::string_view label, ImGuiTabItemFlags flags = 0);
void set_tooltip(std::string_view text);  // plain text, mapped
// Tooltip for the last item, shown while it is hovered.
void item_tooltip(std::string_view text);
// A window; recorded under its title with its outer rectangle. Always pair with end_window.
bool begin_window(std::string_view title, bool* open = nullptr, ImGuiWindowFlags flags = 0);
void end_window();
// A modal window, called every frame with whether it should be open: it opens on the first
// call with `open` set and closes (without drawing) on the first call without it. While open it
// stays on top of every other window, which take no pointer input. When this returns true, draw
// the body and call end_modal.
bool begin_modal(std::string_view title, bool open, ImGuiWindowFlags flags = 0);
void end_modal();

// Size a button with this label takes (for layout helpers).
ImVec2 button_size(std::string_view label);
ImVec2 text_size(std::string_view text);  // a label's visible part
ImVec2 whole_text_size(std::string_view text);

}  // namespace tolvane::ui
