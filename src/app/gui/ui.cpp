/*
 * Wraps ImGui's widgets so that they take string_view labels and leave a record of what was drawn
 * in the current frame. Labels pass through a cache that supplies the NUL-terminated strings ImGui
 * needs, with addresses that outlast the call. After drawing, a wrapper notes the item's label,
 * visible text, rectangle and state in a registry, which the find functions search. The registry
 * belongs to one ImGui context and one frame; the first record from another context or frame
 * empties it.
 */
#include "app/gui/ui.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "app/gui/fonts.h"

namespace tolvane::ui {

namespace {

// Looks labels up by string_view, so a hit (every label, every frame) allocates nothing.
struct LabelHash {
    using is_transparent = void;
    // Hashing as a string_view gives the same value as hashing an equal std::string, which lookup
    // without a conversion depends on.
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Two generations: pointers handed out stay valid until the generation after next is full.
struct LabelCache {
    using Map = std::unordered_set<std::string, LabelHash, std::equal_to<>>;
    static constexpr size_t generation_size = 4096;
    // The set keeps each string in its own node. Rehashing, moving a whole set or moving a node
    // between sets leaves the string in place, so its c_str pointer stays good.
    Map current, previous;

    // A label still in use is moved from `previous` to `current` when it is asked for, so it
    // survives the next rotation; one that is not asked for is dropped with its generation.
    const char* get(std::string_view key) {
        auto it = current.find(key);
        if (it == current.end()) {
            if (auto old = previous.find(key); old != previous.end()) {
                auto node = previous.extract(old);
                // The node has to be taken out before this call, because a rotation overwrites
                // `previous` and would destroy the string with it.
                rotate_if_full();
                it = current.insert(std::move(node)).position;
            } else {
                // Rotating before the insertion puts the new label into the fresh generation and
                // keeps `current` at no more than generation_size entries.
                rotate_if_full();
                it = current.emplace(key).first;
            }
        }
        return it->c_str();
    }

    void rotate_if_full() {
        if (current.size() < generation_size) return;
        // This frees the strings of the former `previous`, which is where old pointers end.
        previous = std::move(current);
        // A moved-from set has no guaranteed contents, so it is reset explicitly.
        current = {};
    }
};

LabelCache& label_cache() {
    static LabelCache cache;
    return cache;
}

// Holds the records of a single frame. `context` and `frame` say which one, and the initial frame
// of -1 equals no value of current_frame, so nothing is reported before the first record.
struct Registry {
    ImGuiContext* context = nullptr;
    int frame = -1;
    std::vector<WidgetRecord> records;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Returns 0 without a context, so record_rect can be called even then.
int current_frame() { return ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0; }

void push_record(WidgetRecord record) {
    Registry& r = registry();
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    // There is no explicit start-of-frame call: old records are discarded when the first one of a
    // new frame or context arrives.
    if (r.context != ctx || r.frame != record.frame) {
        r.records.clear();
        r.context = ctx;
        r.frame = record.frame;
    }
    r.records.push_back(std::move(record));
}

// A query containing "##" may name the full label, which tells widgets with equal text apart.
// "Save##a" is found both by that label and by its visible text "Save". The text is compared in
// either case, because a text shown whole may itself contain "##".
bool matches(const WidgetRecord& w, std::string_view query) {
    if (query.find("##") != std::string_view::npos && w.label == query) return true;
    return w.text == query;
}

}  // namespace

// The pointer comes from the cache and is not owned by the caller; copy the string to keep it for
// long.
const char* label(std::string_view utf8) { return label_cache().get(utf8); }

// Cuts at the first "##", which also handles "###". A label such as "##zoom_slider" therefore has
// an empty visible text.
std::string_view visible_label(std::string_view label) {
    const size_t p = label.find("##");
    return p == std::string_view::npos ? label : label.substr(0, p);
}

// Records a rectangle the caller worked out itself, for cases where ImGui's last item is not the
// widget meant. `whole` keeps "##" and what follows as part of the visible text.
void record_rect(std::string_view label, ImGuiID id, const ImRect& rect, bool hovered, bool active, bool whole) {
    push_record(WidgetRecord{std::string(label), std::string(whole ? label : visible_label(label)), id, rect, hovered,
                             active, current_frame()});
}

void record_item_showing(std::string_view label, std::string_view text) {
    record_item(label);
    Registry& r = registry();
    // record_item adds nothing without a context, so there may be no record to change.
    if (!r.records.empty()) r.records.back().text = std::string(text);
}

namespace {

// Builds a label from text and id, so entries showing the same text can still be told apart, while
// the recorded text is exactly what is on screen.
void record_whole(std::string_view text, std::string_view id) {
    record_item_showing(std::string(text) + "##" + std::string(id), text);
}

}  // namespace

// Describes ImGui's last item, so it must follow the widget's call before another item is
// submitted.
void record_item(std::string_view label, bool whole) {
    if (!ImGui::GetCurrentContext()) return;
    const ImGuiID id = ImGui::GetItemID();
    record_rect(label, id, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()), ImGui::IsItemHovered(),
                ImGui::IsItemActive(), whole);
}

const std::vector<WidgetRecord>& widgets() {
    static const std::vector<WidgetRecord> empty;
    const Registry& r = registry();
    // Records left from an earlier frame or another context are not handed out. The returned
    // reference, and pointers into it, should not be kept across further drawing, as a new record
    // may clear or reallocate the vector.
    if (r.context != ImGui::GetCurrentContext() || r.frame != current_frame()) return empty;
    return r.records;
}

// Returns the first match in drawing order, or null; find_widgets returns all of them.
const WidgetRecord* find_widget(std::string_view label) {
    for (const auto& w : widgets())
        if (matches(w, label)) return &w;
    return nullptr;
}

// Searches the visible text only, not the id part. An empty fragment matches the first record.
const WidgetRecord* find_widget_containing(std::string_view fragment) {
    for (const auto& w : widgets())
        if (w.text.find(fragment) != std::string::npos) return &w;
    return nullptr;
}

std::vector<const WidgetRecord*> find_widgets(std::string_view label) {
    std::vector<const WidgetRecord*> out;
    for (const auto& w : widgets())
        if (matches(w, label)) out.push_back(&w);
    return out;
}

// --- widgets ---

bool button(std::string_view l, const ImVec2& size) {
    const bool r = ImGui::Button(label(l), size);
    // The result is held in `r` because the item must be recorded before anything else is drawn;
    // the other wrappers that call record_item keep the same order.
    record_item(l);
    return r;
}

bool small_button(std::string_view l) {
    const bool r = ImGui::SmallButton(label(l));
    record_item(l);
    return r;
}

bool selectable(std::string_view l, bool selected, ImGuiSelectableFlags flags, const ImVec2& size) {
    const bool r = ImGui::Selectable(label(l), selected, flags, size);
    record_item(l);
    return r;
}

// A selectable for text that may contain "##", which ImGui would otherwise cut off. An invisible
// "##text" selectable handles the input and the text is drawn over it. A size component of 0 is
// replaced by that of the text.
bool selectable_text(std::string_view t, std::string_view id, bool selected, ImGuiSelectableFlags flags,
                     const ImVec2& size) {
    const char* shown = label(t);
    const char* end = shown + t.size();
    const ImVec2 text = whole_text_size(t);
    // Taken before the selectable moves the cursor, and shifted to the line's text baseline so the
    // text lines up with its neighbours.
    ImVec2 pos = ImGui::GetCursorScreenPos();
    pos.y += ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset;
    // The inner label is the same "##text" for all callers, so only this pushed id keeps the
    // entries distinct.
    ImGui::PushID(label(id));
    // The toolkit draws no text for an empty label; the text goes on top, as the label would.
    const bool r = ImGui::Selectable("##text", selected, flags,
                                     ImVec2(size.x != 0.0f ? size.x : text.x, size.y != 0.0f ? size.y : text.y));
    ImGui::PopID();
    // The last argument turns off hiding after "##".
    ImGui::RenderText(pos, shown, end, false);
    record_whole(t, id);
    return r;
}

bool button_text(std::string_view t, std::string_view id, const ImVec2& size) {
    const char* shown = label(t);
    const char* end = shown + t.size();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 text = whole_text_size(t);
    // Follows ImGui's own sizing of a button: text 100 wide with a padding of 4 gives a frame of
    // 108.
    const ImVec2 frame(size.x != 0.0f ? size.x : text.x + style.FramePadding.x * 2.0f,
                       size.y != 0.0f ? size.y : text.y + style.FramePadding.y * 2.0f);
    ImGui::PushID(label(id));
    const bool r = ImGui::Button("##text", frame);
    ImGui::PopID();
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    // Places the text inside the padding with the style's button alignment and clips it there, as
    // an ordinary button label would be.
    ImGui::RenderTextClippedEx(ImGui::GetWindowDrawList(), ImVec2(min.x + style.FramePadding.x, min.y + style.FramePadding.y),
                               ImVec2(max.x - style.FramePadding.x, max.y - style.FramePadding.y), shown, end, &text,
                               style.ButtonTextAlign, nullptr);
    record_whole(t, id);
    return r;
}

bool checkbox(std::string_view l, bool* value) {
    const bool r = ImGui::Checkbox(label(l), value);
    record_item(l);
    return r;
}

bool radio_button(std::string_view l, bool active) {
    const bool r = ImGui::RadioButton(label(l), active);
    record_item(l);
    return r;
}

bool begin_combo(std::string_view l, std::string_view preview, ImGuiComboFlags flags) {
    const char* mapped_preview = label(preview);
    const char* mapped = label(l);
    // An open combo's popup becomes ImGui's last item, so the frame is recorded from the layout
    // before the call.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Measured before BeginCombo, which uses up a width set through SetNextItemWidth.
    const float width = (flags & ImGuiComboFlags_NoPreview) ? ImGui::GetFrameHeight() : ImGui::CalcItemWidth();
    const ImRect rect(pos, ImVec2(pos.x + width, pos.y + ImGui::GetFrameHeight()));
    const ImGuiID id = ImGui::GetID(mapped);
    // The themes round resting, hovered and pressed frames; an open combo's face keeps the
    // stock rounding.
    const bool open = ImGui::IsPopupOpen(ImHashStr("##ComboPopup", 0, id), ImGuiPopupFlags_None);
    if (open) ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, ImGuiStyle().FrameRounding);
    const bool r = ImGui::BeginCombo(mapped, mapped_preview, flags);
    // Popped before the caller draws the contents, so only the combo's face gets the stock
    // rounding.
    if (open) ImGui::PopStyleVar();
    // For a combo, the recorded active state means that its list is open.
    record_rect(l, id, rect, ImGui::IsMouseHoveringRect(rect.Min, rect.Max), r);
    return r;
}

void end_combo() { ImGui::EndCombo(); }

bool menu_item(std::string_view l, const char* shortcut, bool selected, bool enabled) {
    const bool r = ImGui::MenuItem(label(l), shortcut, selected, enabled);
    record_item(l);
    return r;
}

// Leaves no record, so the find functions do not see menu titles. Call end_menu only when this
// returns true.
bool begin_menu(std::string_view l, bool enabled) {
    const bool r = ImGui::BeginMenu(label(l), enabled);
    return r;
}

void end_menu() { ImGui::EndMenu(); }

void text(std::string_view t) {
    const char* s = label(t);
    // Passing the end pointer prints the text as it is, without treating "%" as a format, and "##"
    // stays visible, which is why it is recorded whole.
    ImGui::TextUnformatted(s, s + t.size());
    record_item(t, true);
}

void text_colored(const ImVec4& color, std::string_view t) {
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    text(t);
    ImGui::PopStyleColor();
}

void text_colored(ImU32 color, std::string_view t) {
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    text(t);
    ImGui::PopStyleColor();
}

void text_disabled(std::string_view t) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    text(t);
    ImGui::PopStyleColor();
}

void text_wrapped(std::string_view t) {
    // A wrap position of 0 means the right edge of the content region.
    ImGui::PushTextWrapPos(0.0f);
    text(t);
    ImGui::PopTextWrapPos();
}

void text_styled(std::string_view t, float size, bool bold, ImU32 color) {
    push_font(size, bold);
    // A colour of 0 keeps the current text colour. The same test guards the pop, so the two stay
    // balanced.
    if (color != 0) ImGui::PushStyleColor(ImGuiCol_Text, color);
    text(t);
    if (color != 0) ImGui::PopStyleColor();
    pop_font();
}

void keep_text_on_escape(ImGuiID field) {
    // Owned by another id from this frame on, Esc is neither the field's cancel nor the keyboard
    // navigation's (which would end the editing), here and in the frames that follow.
    if (field != 0 && ImGui::GetActiveID() == field)
        ImGui::SetKeyOwner(ImGuiKey_Escape, ImGui::GetID("##keep_text_on_escape"));
}

namespace {

// After a field's edit: no NUL byte stays in the text (a C string's end is no character).
bool edited(bool changed, std::string* value) {
    // std::remove only shifts the kept characters forward; erase then shortens the string. The
    // result still reports a change even if NUL bytes were all that had been added.
    if (changed) value->erase(std::remove(value->begin(), value->end(), '\0'), value->end());
    return changed;
}

}  // namespace

bool input_text(std::string_view l, std::string* value, ImGuiInputTextFlags flags) {
    const bool r = edited(ImGui::InputText(label(l), value, flags), value);
    record_item(l);
    return r;
}

bool input_text_with_hint(std::string_view l, std::string_view hint, std::string* value,
                          ImGuiInputTextFlags flags) {
    // ImGui needs a terminated string, which a string_view does not promise; this copy lives until
    // the call is over.
    const std::string hint_text(hint);
    const bool r = edited(ImGui::InputTextWithHint(label(l), hint_text.c_str(), value, flags), value);
    record_item(l);
    return r;
}

bool input_text_multiline(std::string_view l, std::string* value, const ImVec2& size, ImGuiInputTextFlags flags) {
    const bool r = edited(ImGui::InputTextMultiline(label(l), value, size, flags), value);
    record_item(l);
    return r;
}

bool slider_float(std::string_view l, float* value, float min, float max, const char* format,
                  ImGuiSliderFlags flags) {
    const bool r = ImGui::SliderFloat(label(l), value, min, max, format, flags);
    record_item(l);
    return r;
}

bool slider_int(std::string_view l, int* value, int min, int max, const char* format, ImGuiSliderFlags flags) {
    const bool r = ImGui::SliderInt(label(l), value, min, max, format, flags);
    record_item(l);
    return r;
}

bool drag_float(std::string_view l, float* value, float speed, float min, float max, const char* format,
                ImGuiSliderFlags flags) {
    const bool r = ImGui::DragFloat(label(l), value, speed, min, max, format, flags);
    record_item(l);
    return r;
}

bool drag_int(std::string_view l, int* value, float speed, int min, int max, const char* format,
              ImGuiSliderFlags flags) {
    const bool r = ImGui::DragInt(label(l), value, speed, min, max, format, flags);
    record_item(l);
    return r;
}

bool color_edit4(std::string_view l, float color[4], ImGuiColorEditFlags flags) {
    const bool r = ImGui::ColorEdit4(label(l), color, flags);
    record_item(l);
    return r;
}

bool collapsing_header(std::string_view l, ImGuiTreeNodeFlags flags) {
    const bool r = ImGui::CollapsingHeader(label(l), flags);
    record_item(l);
    return r;
}

bool begin_tab_bar(std::string_view id, ImGuiTabBarFlags flags) { return ImGui::BeginTabBar(label(id), flags); }

void end_tab_bar() { ImGui::EndTabBar(); }

bool begin_tab_item(std::string_view l, bool* open, ImGuiTabItemFlags flags) {
    const bool r = ImGui::BeginTabItem(label(l), open, flags);
    record_item(l);
    return r;
}

void end_tab_item() { ImGui::EndTabItem(); }

bool tab_item_button(std::string_view l, ImGuiTabItemFlags flags) {
    const bool r = ImGui::TabItemButton(label(l), flags);
    record_item(l);
    return r;
}

void set_tooltip(std::string_view t) {
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(label(t));
    ImGui::EndTooltip();
}

void item_tooltip(std::string_view t) {
    // Refers to the item submitted last, so it must come directly after the widget it explains.
    if (ImGui::IsItemHovered()) set_tooltip(t);
}

bool begin_window(std::string_view title, bool* open, ImGuiWindowFlags flags) {
    const bool r = ImGui::Begin(label(title), open, flags);
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // Recorded whether or not Begin returned true. ImGui requires end_window in both cases, unlike
    // end_combo or end_modal.
    record_rect(title, w->ID, w->Rect(), ImGui::IsWindowHovered(), ImGui::IsWindowFocused());
    return r;
}

void end_window() { ImGui::End(); }

// `open` is the state the caller wants, passed in each frame; the popup is opened or closed to
// match it. end_modal is due only after a true result.
bool begin_modal(std::string_view title, bool open, ImGuiWindowFlags flags) {
    const char* id_text = label(title);
    if (!open) {
        // Closed where it stands in the popup stack, so no empty frame of it is drawn.
        const ImGuiID id = ImGui::GetID(id_text);
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        // The id depends on the current window and id stack, so closing must happen in the same
        // scope as opening. ClosePopupToLevel also closes popups stacked above this one.
        for (int i = 0; i < g.OpenPopupStack.Size; ++i) {
            if (g.OpenPopupStack[i].PopupId != id) continue;
            ImGui::ClosePopupToLevel(i, true);
            break;
        }
        return false;
    }
    // Opened only if it is not open yet. Should the popup get closed while `open` is still true,
    // the next call brings it back.
    if (!ImGui::IsPopupOpen(id_text)) ImGui::OpenPopup(id_text);
    if (!ImGui::BeginPopupModal(id_text, nullptr, flags)) return false;
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    record_rect(title, w->ID, w->Rect(), ImGui::IsWindowHovered(), ImGui::IsWindowFocused());
    return true;
}

void end_modal() { ImGui::EndPopup(); }

// Measures only the part before "##", as for a widget label; whole_text_size counts the full text.
ImVec2 text_size(std::string_view t) { return ImGui::CalcTextSize(label(t), nullptr, true); }

ImVec2 whole_text_size(std::string_view t) {
    const char* s = label(t);
    return ImGui::CalcTextSize(s, s + t.size(), false);
}

// The size ui::button takes when none is given, so a layout can reserve room before drawing it.
ImVec2 button_size(std::string_view l) {
    const ImGuiStyle& s = ImGui::GetStyle();
    const ImVec2 t = text_size(l);
    return ImVec2(t.x + s.FramePadding.x * 2.0f, t.y + s.FramePadding.y * 2.0f);
}

}  // namespace tolvane::ui
