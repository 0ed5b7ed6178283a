/*
 * Draws the row of tabs and, below a line, the body of the active one. The row writes a click
 * straight into the application's tab field, which the switch then reads, so the row has to run
 * first.
 */
#include <imgui.h>

#include "app/editor_app.h"
#include "app/gui/fonts.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ribbon_tabs.h"
#include "app/gui/ui.h"

namespace tolvane {
namespace {

// Indexed by the numeric value of RibbonTab, so order and count must match the enum and the loop
// bound below.
constexpr const char* kTabLabels[] = {
    "ファイル", "ホーム", "挿入", "デザイン・テーマ", "表示", "かんたん作図・テンプレート",
};

void show_ribbon_tab_row(RibbonTab& ribbon_tab, uint32_t accent) {
    RibbonTab shown = ribbon_tab;
    for (int i = 0; i < 6; ++i) {
        const auto tab = RibbonTab(i);
        const bool selected = tab == shown;
        ui::push_font(selected ? 13.5f : 13.0f, selected);
        {
            SelectedLook look(selected, accent);
            const float width = ui::text_size(kTabLabels[i]).x;
            // Updating `shown` too makes tabs later in the loop compare with the new choice:
            // clicking tab 1 while 4 is active draws 4 plain in this frame already.
            if (ui::selectable(kTabLabels[i], selected, 0, ImVec2(width, 0.0f))) ribbon_tab = shown = tab;
        }
        ui::pop_font();
        ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + 4.0f);
    }
    ImGui::NewLine();
}

}  // namespace

void show_ribbon(EditorApp& app, uint32_t accent) {
    show_ribbon_tab_row(app.ribbon_tab, accent);
    ImGui::Separator();
    // The tab clicked above shows its body in the same frame.
    switch (app.ribbon_tab) {
        case RibbonTab::File: show_file_tab(app); break;
        case RibbonTab::Home: show_home_tab(app); break;
        case RibbonTab::Insert: show_insert_tab(app); break;
        case RibbonTab::Design: show_design_tab(app); break;
        case RibbonTab::View: show_view_tab(app.config, app.canvas.zoom, app.canvas.pan); break;
        case RibbonTab::WizardTemplates: show_wizard_tab(app.config, app.wizard_hidden, app.wizard_mode); break;
    }
}

}  // namespace tolvane
