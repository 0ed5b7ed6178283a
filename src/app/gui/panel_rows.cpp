/*
 * Draws text and controls whose width can be measured before they are drawn, so callers can wrap,
 * clip or place them in rows. The helpers that take a size and a bold flag open a FontScope, so
 * measuring and drawing with equal arguments use the same font. Wrapped text takes its line ends
 * from wrap_points as byte offsets. FlowRow holds back a label and a separator until place()
 * learns the next control's width and decides where they go.
 */
#include "app/gui/panel_rows.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/gui/fonts.h"

namespace tolvane::panel {
namespace {

constexpr float kSeparatorSpacing = 6.0f;

// Pushes a font for the enclosing scope and pops it on any return path. Size 0 without bold does
// nothing; bold alone uses the body size. Copying is barred because a copy would pop a second
// time.
class FontScope {
public:
    FontScope(float size, bool bold) : active_(size > 0.0f || bold) {
        if (active_) ui::push_font(size > 0.0f ? size : fonts::body_points, bold);
    }
    ~FontScope() {
        if (active_) ui::pop_font();
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    bool active_;
};

// Decodes one code point and moves `i` past it, by at least one byte so that the caller's loop
// ends on malformed input too.
char32_t next_char(std::string_view s, size_t& i) {
    unsigned int c = 0;
    const int len = ImTextCharFromUtf8(&c, s.data() + i, s.data() + s.size());
    i += size_t(len > 0 ? len : 1);
    return c;
}

bool is_blank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
bool is_wide(char32_t c) { return c >= 0x2E80; }
// Japanese line-breaking: these do not start a line ...
bool no_break_before(char32_t c) {
    static constexpr std::u32string_view kSet = U"、。，．,.)）」』】〕！？!?ー…・：:；;ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
    return kSet.find(c) != std::u32string_view::npos;
}
// ... and these do not end one.
bool no_break_after(char32_t c) {
    static constexpr std::u32string_view kSet = U"(（「『【〔";
    return kSet.find(c) != std::u32string_view::npos;
}

}  // namespace

// Greedy wrap in one pass: it remembers the latest allowed break and cuts there when a character
// overflows. With advances of 10 and width 40, "ab cde" overflows at d (byte 4), is cut at byte 3
// and carries c over with width 40 - 30 = 10, giving ends {3, 6}. Empty text gives the single end
// 0.
std::vector<size_t> wrap_points(std::string_view text, const ImFont* font, float font_size, float width) {
    std::vector<size_t> ends;
    // Advances at the size drawn.
    ImFontBaked* baked = const_cast<ImFont*>(font)->GetFontBaked(font_size);
    size_t line_start = 0, i = 0, last_break = std::string_view::npos;
    float line_width = 0.0f, width_at_break = 0.0f;
    char32_t prev = 0;
    while (i < text.size()) {
        const size_t at = i;
        const char32_t c = next_char(text, i);
        if (c == '\n') {
            ends.push_back(at);
            line_start = i;
            line_width = 0.0f;
            last_break = std::string_view::npos;
            prev = 0;
            continue;
        }
        // A break may come before this character.
        if (at > line_start && !no_break_before(c) && !no_break_after(prev) &&
            (is_blank(prev) || is_wide(c) || is_wide(prev))) {
            // With advances of 10 and width 20, あい。 is cut before い: 。 may not start a line, so it
            // takes い down with it.
            last_break = at;
            width_at_break = line_width;
        }
        const float advance = baked->GetCharAdvance(ImWchar(c));
        // The second test keeps at least one character on a line before a cut, so a width narrower
        // than a glyph still makes progress.
        if (line_width + advance > width && at > line_start) {
            const size_t end = last_break != std::string_view::npos ? last_break : at;
            ends.push_back(end);
            line_start = end;
            line_width = last_break != std::string_view::npos ? line_width - width_at_break : 0.0f;
            last_break = std::string_view::npos;
            // Blanks at the start of the continued line are dropped.
            while (line_start < text.size() && text[line_start] == ' ') {
                ++line_start;
                line_width -= baked->GetCharAdvance(' ');
            }
            if (line_width < 0.0f) line_width = 0.0f;
            // Cut right before the current character, so nothing is carried over. If that
            // character is a blank, the loop above has skipped it although its advance is added
            // below, hence the reset.
            if (end == at) {
                line_start = at;
                line_width = 0.0f;
            }
        }
        line_width += advance;
        prev = c;
    }
    ends.push_back(text.size());
    return ends;
}

void wrapped_text(std::string_view text, float size, bool bold, ImU32 color) {
    FontScope font(size, bold);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float wrap_pos = window->DC.TextWrapPos >= 0.0f ? window->DC.TextWrapPos : 0.0f;
    const float width = std::max(ImGui::CalcWrapWidthForPos(window->DC.CursorPos, wrap_pos), 1.0f);
    const std::string_view mapped = ui::label(text);
    const auto ends = wrap_points(mapped, ImGui::GetFont(), ImGui::GetFontSize(), width);
    if (color != 0) ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::BeginGroup();
    size_t start = 0;
    for (size_t end : ends) {
        while (start < end && mapped[start] == ' ') ++start;
        ImGui::TextUnformatted(mapped.data() + start, mapped.data() + end);
        // Steps over the newline a line ended at; a wrapped line goes on from its end offset.
        // "a\n\nb" has ends {1, 2, 4}, so its second line is drawn empty.
        start = end < mapped.size() && mapped[end] == '\n' ? end + 1 : end;
    }
    ImGui::EndGroup();
    if (color != 0) ImGui::PopStyleColor();
    ui::record_item(text, true);
}

void clipped_text(std::string_view text, float width, float size, ImU32 color) {
    clipped_text_keeping_tail(text, {}, width, size, color);
}

void clipped_text_keeping_tail(std::string_view head, std::string_view tail, float width, float size, ImU32 color) {
    FontScope font(size, false);
    const std::string whole = std::string(head) + std::string(tail);
    // Shown whole: a "##" in either part is no id separator here.
    const char* head_text = ui::label(head);
    const char* tail_text = ui::label(tail);
    const char* head_end = head_text + head.size();
    const char* tail_end = tail_text + tail.size();
    const ImVec2 head_size = ImGui::CalcTextSize(head_text, head_end);
    const ImVec2 tail_size = ImGui::CalcTextSize(tail_text, tail_end);
    // Measured together: each part's width is rounded up on its own, so the two apart can be a
    // pixel wider than the whole text that fits.
    const float whole_width =
        tail.empty() ? head_size.x : ImGui::CalcTextSize(whole.data(), whole.data() + whole.size()).x;
    const bool fits = whole_width <= width + 0.5f;
    // The tail gets its width first: head 120, tail 30 and width 100 leave the head 70. A tail
    // wider than `width` leaves the head 0 and the item exceeds `width`. When all fits, the head's
    // share comes from the joint width, so both parts add up to it.
    const float head_width = fits ? whole_width - tail_size.x : std::clamp(width - tail_size.x, 0.0f, head_size.x);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const float height = std::max(head_size.y, tail_size.y);
    const ImRect rect(pos, ImVec2(pos.x + head_width + tail_size.x, pos.y + height));
    ImGui::ItemSize(rect.GetSize());
    const ImGuiID id = ImGui::GetID(whole.data(), whole.data() + whole.size());
    if (ImGui::ItemAdd(rect, id)) {
        if (color != 0) ImGui::PushStyleColor(ImGuiCol_Text, color);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const float tail_x = pos.x + head_width;
        if (fits) {
            ImGui::RenderText(pos, whole.data(), whole.data() + whole.size(), false);
        } else {
            if (head_width > 0.0f)
                ImGui::RenderTextEllipsis(list, pos, ImVec2(tail_x, pos.y + height), tail_x, head_text, head_end,
                                          &head_size);
            if (!tail.empty()) ImGui::RenderText(ImVec2(tail_x, pos.y), tail_text, tail_end, false);
        }
        if (color != 0) ImGui::PopStyleColor();
    }
    const bool hovered = ImGui::IsItemHovered();
    ui::record_rect(whole, id, rect, hovered, false, true);
    if (!tail.empty())
        ui::record_rect(tail, id, ImRect(ImVec2(rect.Max.x - tail_size.x, rect.Min.y), rect.Max), hovered, false,
                        true);
    // Only a shortened head brings up the tooltip; a tail that overflows beside an empty head does
    // not.
    if (hovered && !fits && head_width < head_size.x) ui::set_tooltip(whole);
}

void vertical_separator() {
    ImGui::SameLine(0.0f, kSeparatorSpacing / 2.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, kSeparatorSpacing / 2.0f);
}

bool styled_button(std::string_view label, float size, bool bold, const ImVec2& extent) {
    FontScope font(size, bold);
    return ui::button(label, extent);
}

ImVec2 styled_button_size(std::string_view label, float size, bool bold) {
    FontScope font(size, bold);
    return ui::button_size(label);
}

ImVec2 styled_text_size(std::string_view text, float size, bool bold) {
    FontScope font(size, bold);
    return ui::whole_text_size(text);  // texts are shown whole, "##" included
}

// Adds padding on both sides and a square of the frame height for the arrow: a widest face of 80,
// padding 4 and height 20 give 80 + 8 + 20 = 108. Faces are measured in the font current at the
// call.
float combo_width(std::initializer_list<std::string_view> faces) {
    float widest = 0.0f;
    for (std::string_view face : faces) widest = std::max(widest, ui::text_size(face).x);
    return widest + ImGui::GetStyle().FramePadding.x * 2.0f + ImGui::GetFrameHeight();
}

void row_label(std::string_view text) {
    ImGui::AlignTextToFramePadding();
    ui::text(text);
    ImGui::SameLine();
}

bool outlined_radio_button(std::string_view label, bool active) {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool clicked = ui::radio_button(label, active);
    ImGui::PopStyleVar();
    return clicked;
}

bool inline_selectable(std::string_view label, bool selected) {
    // Measured as in FlowRow::selectable, so the reserved and the drawn width agree.
    const float width = ui::text_size(ui::visible_label(label)).x;
    SelectedLook look(selected);
    return ui::selectable(label, selected, 0, ImVec2(width, 0.0f));
}

FlowRow::~FlowRow() { draw_waiting_label(); }

void FlowRow::draw_waiting_label() {
    if (!label_waits_) return;
    label_waits_ = false;
    row_.next(styled_text_size(label_, 0.0f, true).x);
    ui::text_styled(label_, fonts::body_points, true);
}

// Settles the separator, then the label, then the control. With label 40, spacing 8 and control
// 60, `together` is 108 and the separator needs 1 + 8 + 108 = 117. Where that does not fit, the
// separator is dropped, since its flag is already cleared. The label passes 108 along with its own
// 40 so that it can stay with its control.
void FlowRow::place(float width) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float label_width = label_waits_ ? styled_text_size(label_, 0.0f, true).x : 0.0f;
    const float together = label_waits_ ? label_width + spacing + width : width;
    if (separator_waits_) {
        separator_waits_ = false;
        // The line sits in the gap, after a widget of its line that gives it its height, and
        // only where what follows it fits on that line too.
        if (row_.fits(1.0f + spacing + together)) {
            row_.next(1.0f);
            ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
            ui::record_item("##row_separator");
        }
    }
    if (label_waits_) {
        label_waits_ = false;
        row_.next(label_width, together);
        ui::text_styled(label_, fonts::body_points, true);
    }
    row_.next(width);
}

bool FlowRow::button(std::string_view label, bool bold) {
    place(styled_button_size(label, 0.0f, bold).x);
    return styled_button(label, 0.0f, bold);
}

bool FlowRow::selectable(std::string_view label, bool selected) {
    place(ui::text_size(ui::visible_label(label)).x);
    return inline_selectable(label, selected);
}

// A label still waiting is drawn first, or it would be overwritten. The text is copied, so the
// caller's may be gone before the next control.
void FlowRow::bold_label(std::string_view text) {
    draw_waiting_label();
    label_ = text;
    label_waits_ = true;
}

// Repeated calls before one control give at most one line, and without a later control none is
// drawn.
void FlowRow::separator() { separator_waits_ = true; }

}  // namespace tolvane::panel
