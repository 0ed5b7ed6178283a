#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/editor_app.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"

namespace tolvane {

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
    // The count is read afresh: nothing below removes a page before the loop ends.
    for (size_t i = 0; i < pages.size(); ++i) {
        ImGui::SameLine();
        // The index keeps tabs of equal names apart; lookups use the visible part.
        const std::string label = "  " + pages[i].name + "  ##page_tab" + std::to_string(i);
        const float width = ui::text_size(ui::visible_label(label)).x;
        const bool selected = i == app.document.active_page;
        bool clicked = false;
        {
            SelectedLook look(selected);
            clicked = ui::selectable(label, selected, ImGuiSelectableFlags_AllowDoubleClick, ImVec2(width, 0.0f));
        }
        if (!clicked) continue;
        app.document.active_page = i;
        app.selection.clear();
        app.selected_connector.reset();
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
            app.edit_buffer = pages[i].name;
            app.text_edit_target = TextEditTarget::page_name(i);
        }
    }

    ImGui::SameLine();
    if (ui::small_button("＋ ページ追加")) append_numbered_page(app);
    if (pages.size() >= 2) {
        ImGui::SameLine();
        if (ui::small_button("🗑 現在ページ削除")) {
            app.push_undo_snapshot();
            const size_t index = std::min<uint64_t>(app.document.active_page, pages.size() - 1);
            pages.erase(pages.begin() + std::ptrdiff_t(index));
            app.document.active_page = std::min<uint64_t>(app.document.active_page, pages.size() - 1);
            app.dirty = true;
        }
    }
}

}  // namespace tolvane
