#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/editor_app.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"

namespace tolvane {
namespace {

constexpr const char* kAddPage = "＋ ページ追加";
constexpr const char* kDeletePage = "🗑 現在ページ削除";
constexpr const char* kScrollLeft = "◀##page_tabs_left";
constexpr const char* kScrollRight = "▶##page_tabs_right";
constexpr float kMaxTabWidth = 220.0f;  // a longer name is shortened; its tooltip shows it whole
constexpr float kWheelStep = 60.0f;

ImVec2 small_button_size(std::string_view label) {
    // A small button has no vertical frame padding.
    return ImVec2(ui::button_size(label).x, ui::text_size(ui::visible_label(label)).y);
}

// One tab at the cursor, `width` wide; true when clicked. The name is shown whole, "##"
// included; tabs of equal names stay apart by their index.
bool page_tab(EditorApp& app, size_t i, float width) {
    const std::string& name = app.document.pages[i].name;
    const std::string id = "page_tab" + std::to_string(i);
    const std::string text = "  " + name + "  ";
    const char* shown = ui::label(text);
    const char* end = shown + text.size();
    const bool selected = i == app.document.active_page;
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    SelectedLook look(selected);
    const bool clicked = ImGui::Selectable(ui::label("##" + id), selected, ImGuiSelectableFlags_AllowDoubleClick,
                                           ImVec2(width, 0.0f));
    ui::record_item_showing(text + "##" + id, text);
    const ImVec2 size = ImGui::CalcTextSize(shown, end);
    const float right = pos.x + width;
    ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), pos, ImVec2(right, pos.y + size.y), right, shown, end,
                              &size);
    if (size.x > width && ImGui::IsItemHovered()) ui::set_tooltip(name);
    return clicked;
}

void select_page(EditorApp& app, size_t i) {
    app.document.active_page = i;
    app.selection.clear();
    app.selected_connector.reset();
    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        app.edit_buffer = app.document.pages[i].name;
        app.text_edit_target = TextEditTarget::page_name(i);
    }
}

// Where each tab starts and how wide it is, in the row of tabs.
struct TabLayout {
    std::vector<float> left, width;
    float total = 0.0f;
};

TabLayout lay_out_tabs(const std::vector<DiagramPage>& pages, float spacing) {
    TabLayout t;
    for (const DiagramPage& page : pages) {
        const float w = std::min(ui::whole_text_size("  " + page.name + "  ").x, kMaxTabWidth);
        if (!t.left.empty()) t.total += spacing;
        t.left.push_back(t.total);
        t.width.push_back(w);
        t.total += w;
    }
    return t;
}

// The tabs in a strip `view_width` wide that scrolls sideways: arrows at its ends and the mouse
// wheel move it by a tab, and a newly active tab is brought into view.
void show_scrolling_tabs(EditorApp& app, const TabLayout& tabs, float view_width) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGuiStorage& storage = window->StateStorage;
    const ImGuiID scroll_key = window->GetID("##page_tabs_scroll");
    const ImGuiID active_key = window->GetID("##page_tabs_active");
    const float max_scroll = std::max(tabs.total - view_width, 0.0f);
    float scroll = std::clamp(storage.GetFloat(scroll_key, 0.0f), 0.0f, max_scroll);
    const size_t count = tabs.left.size();

    const auto scroll_by_tab = [&](bool forward) {
        if (forward) {
            for (size_t i = 0; i < count; ++i)
                if (tabs.left[i] + tabs.width[i] > scroll + view_width + 0.5f)
                    return std::min(tabs.left[i] + tabs.width[i] - view_width, max_scroll);
        } else {
            for (size_t i = count; i-- > 0;)
                if (tabs.left[i] < scroll - 0.5f) return std::max(tabs.left[i], 0.0f);
        }
        return scroll;
    };

    ImGui::BeginDisabled(scroll <= 0.0f);
    if (ui::small_button(kScrollLeft)) scroll = scroll_by_tab(false);
    ImGui::EndDisabled();
    ImGui::SameLine();

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float height = ImGui::GetTextLineHeight();
    const ImRect view(origin, ImVec2(origin.x + view_width, origin.y + height));
    ui::record_rect("page_tab_strip", 0, view);
    if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(view.Min, view.Max)) {
        const ImGuiIO& io = ImGui::GetIO();
        const float wheel = io.MouseWheelH != 0.0f ? -io.MouseWheelH : io.MouseWheel;
        if (wheel != 0.0f) scroll = std::clamp(scroll - wheel * kWheelStep, 0.0f, max_scroll);
    }
    const size_t active = std::min<uint64_t>(app.document.active_page, count - 1);
    if (storage.GetInt(active_key, -1) != int(active)) {
        scroll = std::clamp(scroll, tabs.left[active] + tabs.width[active] - view_width, tabs.left[active]);
        scroll = std::clamp(scroll, 0.0f, max_scroll);
        storage.SetInt(active_key, int(active));
    }

    ImGui::PushClipRect(view.Min, view.Max, true);
    for (size_t i = 0; i < count && i < app.document.pages.size(); ++i) {
        const float x = origin.x + tabs.left[i] - scroll;
        if (x + tabs.width[i] < view.Min.x || x > view.Max.x) continue;
        ImGui::SetCursorScreenPos(ImVec2(x, origin.y));
        if (page_tab(app, i, tabs.width[i])) select_page(app, i);
    }
    ImGui::PopClipRect();
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(view.GetSize());
    ImGui::SameLine();

    ImGui::BeginDisabled(scroll >= max_scroll);
    if (ui::small_button(kScrollRight)) scroll = scroll_by_tab(true);
    ImGui::EndDisabled();
    storage.SetFloat(scroll_key, scroll);
}

}  // namespace

void append_numbered_page(EditorApp& app) {
    app.push_undo_snapshot();
    auto& pages = app.document.pages;
    DiagramPage page;
    // Names count pages; an existing page of the same name is no obstacle.
    page.name = "ページ-" + std::to_string(pages.size() + 1);
    page.page_size = PageSize::A4Landscape;
    pages.push_back(std::move(page));
    app.document.active_page = pages.size() - 1;
    app.dirty = true;
}

void show_page_tabs(EditorApp& app) {
    ui::text_styled("📑 ページ:", 12.0f, true);
    auto& pages = app.document.pages;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const TabLayout tabs = lay_out_tabs(pages, spacing);
    // The buttons keep their place at the end of the row; the tabs get the rest of it, and scroll
    // when that is too short for them. Room for the delete button is kept also while it is
    // absent, so a second page does not shift the row.
    const float buttons = small_button_size(kAddPage).x + spacing + small_button_size(kDeletePage).x;
    ImGui::SameLine();
    const float room = ImGui::GetContentRegionAvail().x - buttons - spacing;
    if (tabs.total <= room) {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (page_tab(app, i, tabs.width[i])) select_page(app, i);
            ImGui::SameLine();
        }
    } else if (!pages.empty()) {
        const float arrows = small_button_size(kScrollLeft).x + small_button_size(kScrollRight).x + 2.0f * spacing;
        show_scrolling_tabs(app, tabs, std::max(room - arrows, 1.0f));
        ImGui::SameLine();
    }

    if (ui::small_button(kAddPage)) append_numbered_page(app);
    if (pages.size() >= 2) {
        ImGui::SameLine();
        if (ui::small_button(kDeletePage)) {
            app.push_undo_snapshot();
            const size_t index = std::min<uint64_t>(app.document.active_page, pages.size() - 1);
            pages.erase(pages.begin() + std::ptrdiff_t(index));
            app.document.active_page = std::min<uint64_t>(app.document.active_page, pages.size() - 1);
            app.dirty = true;
        }
    }
}

}  // namespace tolvane
