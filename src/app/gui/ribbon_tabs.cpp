/*
 * Draws the bodies of the ribbon tabs and carries out what their widgets ask for. Each tab
 * function lays its widgets out through one panel::FlowRow and acts in the same frame as the
 * click, either by calling EditorApp or by writing the document, settings or view values it was
 * given. Edits made directly on the current page push an undo snapshot first and set the dirty
 * flag afterwards, while changed settings are saved at once. New, open, recent file and exit are
 * only requested through app.request_action, not performed here.
 */
#include "app/gui/ribbon_tabs.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"
#include "model/theme_palette.h"
#include "exchange/exchange.h"
#include "platform/files.h"
#include "wizard/wizard.h"

namespace tolvane {
namespace {

constexpr const char* kRecentFilesFace = "🕘 最近使ったファイル";

std::string page_size_face(PageSize size) { return "📐 用紙: " + std::string(page_size_label(size)); }

// Indexed by the integer value of WizardColorScheme in show_design_tab, so the entries must keep
// the enum's order and there must be at least kWizardColorSchemeCount of them.
constexpr const char* kSchemeLabels[] = {
    "Visio コーポレートブルー", "エメラルドグリーン", "ウォームサンセット", "ぺるねんサクラパステル", "モダンモノクローム",
};

void export_svg(EditorApp& app) {
    // Without a dialog provider the click does nothing and the status line stays as it was.
    if (!app.dialogs) return;
    const std::vector<EditorDialogs::Filter> filters{{"SVG 画像 (*.svg)", {"svg"}}};
    const auto pick = app.dialogs->pick_save_file("SVG ベクター画像として書き出し",
                                                  svg_default_file_name(app.document.title), filters);
    if (!pick.error.empty()) {  // the dialog could not be shown
        app.status = pick.error;
        return;
    }
    // Neither an error nor a path means nothing was chosen, so the previous status text is kept.
    if (!pick.path) return;
    const auto& path = pick.path;
    // An export is a copy: the drawing keeps its file, title and saved state.
    if (Status s = save_document(app.document, *path); !s)
        app.status = s.error();
    else
        app.status = "SVG画像を出力しました: " + path_display_text(*path);
}

void show_recent_files_list(EditorApp& app) {
    // Opening a file moves it to the front of the list; the buttons work on this copy.
    const std::vector<std::string> recent = app.config.recent_files;
    // The index in the id keeps the buttons apart even if two entries show the same text.
    for (size_t i = 0; i < recent.size(); ++i) {
        // A button, unlike a list entry, leaves the drop-down open by itself. The path is shown
        // whole, "##" in a file name included.
        if (ui::button_text(recent[i], "recent_file" + std::to_string(i))) {
            // Has to run while the drop-down is still the current popup, that is, before
            // show_file_tab calls end_combo.
            ImGui::CloseCurrentPopup();
            app.request_action(PendingAction::open_path(path_from_utf8(recent[i])));
        }
    }
}

// Needs at least two ids in the selection, which show_insert_tab checks before calling. The order
// of the selection gives the direction: the connector leaves the bottom of the first shape and
// enters the top of the second.
void connect_selected_pair(EditorApp& app) {
    const uint64_t a = app.selection[0], b = app.selection[1];
    // Taken before the connector is added and next_id advances, so the snapshot precedes the whole
    // edit.
    app.push_undo_snapshot();
    current_page_mut(app.document)
        .connectors.push_back(new_connector(app.document.next_id++, a, PortSide::Bottom, b, PortSide::Top));
    app.dirty = true;
    app.status = "選択された2つの図形をコネクタで接続しました！";
}

// `shown` is a copy made before the list is drawn, so the highlight stays on the old size for the
// rest of the frame in which another one is picked.
void show_page_size_list(PageSize shown, EditorApp& app) {
    // The values 0 to 3 are cast to PageSize. show_design_tab measures the same four, so a new
    // size needs both bounds raised.
    for (int p = 0; p < 4; ++p) {
        const auto size = PageSize(p);
        if (panel::inline_selectable(page_size_label(size), size == shown)) {
            // Recorded even when the size stays the same.
            app.push_undo_snapshot();
            current_page_mut(app.document).page_size = size;
            app.dirty = true;
        }
    }
}

// The widget is drawn while the caller evaluates `clicked`, so it still shows the value from
// before the flip. `field` must be a member of `config`, or the save would not include the change.
// A field holding anything other than `on` becomes `on`.
void toggle_setting(AppConfig& config, bool clicked, auto& field, auto on, auto off) {
    if (!clicked) return;
    field = field == on ? off : on;
    save_config(config);
}

}  // namespace

void show_file_tab(EditorApp& app) {
    panel::FlowRow row;
    if (row.button("📄 白紙から新規作成")) app.request_action(PendingAction::new_blank());
    if (row.button("📂 Visio (.vsdx) / 図面を開く...")) app.request_action(PendingAction::open_dialog());
    // Only a failure is reported here; after a success this function leaves the status alone.
    if (row.button("💾 上書き保存 (.vsdx)"))
        if (Status s = app.save(); !s) app.status = s.error();
    if (row.button("💾 名前を付けて保存 (.vsdx / .tolv)..."))
        if (Status s = app.save_as(); !s) app.status = s.error();
    if (row.button("🖼 SVG画像としてエクスポート...")) export_svg(app);
    // With no recent files, both the separator and the combo are left out.
    if (!app.config.recent_files.empty()) {
        row.separator();
        const float width = panel::combo_width({kRecentFilesFace});
        // The combo is not one of the row's own widgets, so the row is told its width first and
        // ImGui is then given the same width. The two must agree for the wrapping to fit.
        row.place(width);
        ImGui::SetNextItemWidth(width);
        // end_combo may be called only when begin_combo returned true.
        if (ui::begin_combo("##recent_files_combo", kRecentFilesFace)) {
            show_recent_files_list(app);
            ui::end_combo();
        }
    }
    row.separator();
    if (row.button("🚪 アプリを終了")) app.request_action(PendingAction::exit());
}

void show_home_tab(EditorApp& app) {
    panel::FlowRow row;
    row.bold_label("ツール:");
    if (row.selectable("🖱 選択・移動", app.tool == kToolSelect)) app.tool = kToolSelect;
    // The result is held until after the tooltip call, because item_tooltip refers to the item
    // drawn last.
    const bool connect = row.selectable("↗ コネクタ接続", app.tool == kToolConnect);
    ui::item_tooltip("図形から図形へドラッグして矢印コネクタを引きます");
    if (connect) app.tool = kToolConnect;
    if (row.selectable("✋ 手のひら移動", app.tool == kToolPan)) app.tool = kToolPan;
    row.separator();

    row.bold_label("編集:");
    if (row.button("📋 複製 (Ctrl+D)")) app.duplicate_selection();
    if (row.button("🗑 削除 (Del)")) app.delete_selection();
    if (row.button("☑ すべて選択")) {
        // Clearing first avoids duplicate ids. Only shapes are collected, in the page's own order,
        // which is also the order that code using selection[0] and selection[1] then sees.
        const DiagramPage& page = current_page_mut(app.document);
        app.selection.clear();
        for (const auto& shape : page.shapes) app.selection.push_back(shape.id);
    }
    row.separator();

    row.bold_label("整列:");
    struct Align {
        const char* label;
        AlignMode mode;
    };
    static constexpr Align kAligns[] = {
        {"⬅ 左揃え", AlignMode::Left}, {"↔ 左右中央", AlignMode::Center}, {"➡ 右揃え", AlignMode::Right},
        {"⬆ 上揃え", AlignMode::Top},  {"↕ 上下中央", AlignMode::Middle},
    };
    for (const auto& a : kAligns)
        if (row.button(a.label)) app.align_selection(a.mode);
    row.separator();

    row.bold_label("順序:");
    // The argument picks the end of the stacking order: false moves to the front, true to the
    // back.
    if (row.button("🔼 最前面へ")) app.reorder_shape(false);
    if (row.button("🔽 最背面へ")) app.reorder_shape(true);
}

void show_insert_tab(EditorApp& app) {
    panel::FlowRow row;
    row.bold_label("クイック図形挿入:");
    static constexpr ShapeKind kQuick[] = {
        ShapeKind::Process, ShapeKind::Decision, ShapeKind::Terminator, ShapeKind::Database,
        ShapeKind::Server,  ShapeKind::Cloud,    ShapeKind::Callout,    ShapeKind::TextOnly,
    };
    for (ShapeKind kind : kQuick)
        if (row.button("＋ " + std::string(shape_default_text(kind)))) app.add_shape(kind);
    row.separator();
    // The size test comes first, so the button is drawn only with exactly two ids selected, which
    // is what connect_selected_pair relies on.
    if (app.selection.size() == 2 && row.button("🔗 選択中の2図形を矢印で結ぶ")) connect_selected_pair(app);
    if (row.button("📑 新しいページを追加")) append_numbered_page(app);
}

void show_design_tab(EditorApp& app) {
    panel::FlowRow row;
    row.bold_label("アプリUIテーマ:");
    for (int t = 0; t < kThemeCount; ++t) {
        const auto theme = AppTheme(t);
        // A click on the theme already in use is not filtered out: it applies and saves again.
        if (row.selectable(theme_label(theme), app.config.theme == theme)) {
            app.config.theme = theme;
            apply_theme(theme);
            save_config(app.config);
        }
    }
    row.separator();

    row.bold_label("図面カラーパレット一括変更:");
    for (int s = 0; s < kWizardColorSchemeCount; ++s) {
        // The button is drawn in each pass; `continue` skips only the action for those not
        // clicked.
        if (!row.button(kSchemeLabels[s])) continue;
        app.push_undo_snapshot();
        apply_color_scheme(current_page_mut(app.document), WizardColorScheme(s));
        app.dirty = true;
        app.status = std::string("図面配色「") + kSchemeLabels[s] + "」を適用しました！";
    }
    row.separator();

    const PageSize shown = current_page_unmarked(app.document).page_size;
    // As wide as the longest face, so the row does not reflow when the size changes.
    float width = 0.0f;
    // Measures the face of each size, prefix included, and keeps the largest.
    for (int p = 0; p < 4; ++p) width = std::max(width, panel::combo_width({page_size_face(PageSize(p))}));
    row.place(width);
    ImGui::SetNextItemWidth(width);
    if (ui::begin_combo("##page_size_combo", page_size_face(shown))) {
        show_page_size_list(shown, app);
        ui::end_combo();
    }
}

// Takes the settings, zoom and pan separately instead of the whole EditorApp; zoom and pan are
// written through the references and are not saved with the settings here.
void show_view_tab(AppConfig& config, float& zoom, Point& pan) {
    panel::FlowRow row;
    toggle_setting(config, row.selectable("📏 グリッド線を表示", config.grid_visibility == Visibility::Visible),
                   config.grid_visibility, Visibility::Visible, Visibility::Hidden);
    toggle_setting(config, row.selectable("🧲 グリッドにスナップ", config.snap_mode == SnapMode::Enabled),
                   config.snap_mode, SnapMode::Enabled, SnapMode::Disabled);
    toggle_setting(config, row.selectable("📐 ルーラーを表示", config.ruler_visibility == Visibility::Visible),
                   config.ruler_visibility, Visibility::Visible, Visibility::Hidden);
    row.separator();
    row.bold_label("ズーム:");
    // Zoom is a factor, not a percentage: the 125 button stores 1.25. Pan is left alone.
    for (int percent : {50, 75, 100, 125, 150, 200})
        if (row.button(std::to_string(percent) + "%")) zoom = float(percent) / 100.0f;
    if (row.button("🔍 位置・倍率をリセット")) {
        zoom = 1.0f;
        // Unlike the percentage buttons, the reset also moves the view back to its fixed starting
        // offset.
        pan = Point{60.0f, 45.0f};
    }
}

// The launch buttons draw nothing themselves. They clear the hidden flag and choose the mode, and
// both must be set because the window may have been left in the other mode.
void show_wizard_tab(AppConfig& config, bool& wizard_hidden, WizardWindowMode& wizard_mode) {
    panel::FlowRow row;
    if (row.button("🪄 3ステップかんたん作図ウィザードを起動", true)) {
        wizard_hidden = false;
        wizard_mode = WizardWindowMode::Wizard;
    }
    if (row.button("📋 テンプレート一覧ギャラリーを開く")) {
        wizard_hidden = false;
        wizard_mode = WizardWindowMode::TemplateGallery;
    }
    row.separator();
    toggle_setting(config,
                   row.selectable("✓ アプリ起動時にウィザードを表示する",
                                  config.wizard_startup == WizardStartup::ShowOnStartup),
                   config.wizard_startup, WizardStartup::ShowOnStartup, WizardStartup::SkipOnStartup);
}

}  // namespace tolvane
