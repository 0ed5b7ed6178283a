#include <algorithm>
#include <string>

#include "app/editor_app.h"
#include "app/gui/layout.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"
#include "model/theme_palette.h"

namespace tolvane {
namespace {

std::string theme_face(AppTheme theme) { return "🎨 " + std::string(theme_label(theme)); }

// Wide enough for every theme's face, so the group keeps its place when the theme changes.
float theme_combo_width() {
    float width = 0.0f;
    for (int t = 0; t < kThemeCount; ++t) width = std::max(width, panel::combo_width({theme_face(AppTheme(t))}));
    return width;
}

// Right end of the toolbar, added right to left: theme chooser, then the title and saved state,
// which get what is left of the row after the command buttons (`free_left`: screen x where it
// begins), so a narrow window never lays them over the buttons.
void show_toolbar_right_group(AppConfig& config, const DiagramDocument& doc, bool dirty, uint32_t text_color,
                              float free_left) {
    const std::string face = theme_face(config.theme);
    const std::string state = std::string("  [") + (dirty ? "● 未保存の変更あり" : "✓ 保存済み") + "]";

    const float combo_width = theme_combo_width();
    ui::RightToLeftRow row;
    row.next(combo_width);
    ImGui::SetNextItemWidth(combo_width);
    if (ui::begin_combo("##quick_theme_combo", face)) {
        show_theme_list(config);
        ui::end_combo();
    }
    // A long title is shortened, never the saved state after it.
    const ImVec2 full = panel::styled_text_size(doc.title + state, 13.0f, false);
    const float room = row.left() - ImGui::GetStyle().ItemSpacing.x - free_left;
    const float width = std::min(full.x, std::max(room, panel::styled_text_size(state, 13.0f, false).x));
    row.next(ImVec2(width, full.y));
    panel::clipped_text_keeping_tail(doc.title, state, width, 13.0f, text_color);
    row.end();
}

}  // namespace

void show_toolbar(EditorApp& app, uint32_t text_color) {
    ui::text_styled("🔷 Tolvane", 16.0f, true, text_color);
    panel::vertical_separator();

    struct Command {
        const char* label;
        const char* tooltip;
    };
    static constexpr Command kCommands[] = {
        {"📄 新規", "新規作成 (Ctrl+N)"},
        {"📂 開く", "Visioファイルを開く (Ctrl+O)"},
        {"💾 保存", "保存 (Ctrl+S)"},
        {"↩ 戻す", "元に戻す (Ctrl+Z)"},
        {"↪ やり直し", "やり直し (Ctrl+Y)"},
        {"🪄 かんたん作図ウィザード", "初心者でも3ステップで作図できるウィザードを開きます"},
    };
    for (int i = 0; i < 6; ++i) {
        if (i > 0) ImGui::SameLine();
        const bool clicked = ui::button(kCommands[i].label);
        ui::item_tooltip(kCommands[i].tooltip);
        if (!clicked) continue;
        switch (i) {
            case 0: app.request_action(PendingAction::new_blank()); break;
            case 1: app.request_action(PendingAction::open_dialog()); break;
            case 2:
                if (Status s = app.save(); !s) app.status = s.error();
                break;
            case 3: app.undo(); break;
            case 4: app.redo(); break;
            case 5:
                app.wizard_hidden = false;
                app.wizard_mode = WizardWindowMode::Wizard;
                break;
        }
    }
    ImGui::SameLine();
    show_toolbar_right_group(app.config, app.document, app.dirty, text_color, ImGui::GetCursorScreenPos().x);
}

}  // namespace tolvane
