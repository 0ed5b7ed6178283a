/*
 * Draws the property panel for whatever is selected: a guide for nothing, an editing view for one
 * shape or one connector, and group actions for several shapes. The dispatcher looks the selected
 * record up by id in the current page and hands the view a copy. Widgets change that copy and
 * raise a shared `changed` flag; at the end of the view the whole copy is stored over the record
 * with the same id, in the frame of the edit. Buttons that add, align, duplicate or delete bypass
 * the copy and act on the app at once.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/editor_app.h"
#include "app/gui/fonts.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"

namespace tolvane {
namespace {

void bold(std::string_view text) { ui::text_styled(text, fonts::body_points, true); }

void color_button(std::string_view id, ColorRgba& field, bool& changed) {
    ImVec4 color = ImGui::ColorConvertU32ToFloat4(to_gui_color(field));
    float rgba[4] = {color.x, color.y, color.z, color.w};
    const ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_AlphaBar |
                                      ImGuiColorEditFlags_AlphaPreviewHalf | ImGuiColorEditFlags_Uint8;
    // The field is assigned only when the widget reports an edit, so merely showing a colour never
    // rewrites it through the float conversion.
    if (ui::color_edit4(id, rgba, flags)) {
        field = from_gui_color(ImGui::ColorConvertFloat4ToU32(ImVec4(rgba[0], rgba[1], rgba[2], rgba[3])));
        changed = true;
    }
}

// The copy's value is pulled into the range for showing; that alone is no change.
void clamped_slider(std::string_view id, float& value, float min, float max, const char* format, bool& changed) {
    // The clamp alters the caller's copy even without an edit, and the copy is stored whole. A
    // font size of 48 shows as 36 and stays 48 in the document until some other field of the shape
    // is edited; then 36 is stored along with that edit.
    value = std::clamp(value, min, max);
    if (ui::slider_float(id, &value, min, max, format,
                         ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat))
        changed = true;
}

void show_shape_kind_list(ShapeKind& kind, bool& changed) {
    for (const auto& category : stencil_categories()) {
        bold(category.name);
        for (ShapeKind k : category.kinds) {
            const SelectedLook look(k == kind);
            if (ui::selectable(shape_display_name(k), k == kind)) {
                kind = k;
                changed = true;
            }
        }
    }
}

// Stored sizes beyond the ranges (a canvas resize has no upper limit) are shown as they are and
// left alone; an edit through these fields lands inside the range.
void show_geometry_grid(float& x, float& y, float& width, float& height, bool& changed) {
    // Pushed before the table opens, so the pop stands outside the `if` and runs also when the
    // table is clipped. EndTable, by contrast, may only follow a BeginTable that returned true.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4.0f, 2.0f));
    if (ImGui::BeginTable("inspector_geometry", 2)) {
        struct Row {
            const char* label;
            const char* id;
            float* value;
            float min, max;
        };
        // The rows point into the caller's copy. A range of 0 to 0 means no limits to a drag
        // field, so positions may be negative or large.
        const Row rows[] = {
            {"X 座標:", "##geometry_x", &x, 0.0f, 0.0f},
            {"Y 座標:", "##geometry_y", &y, 0.0f, 0.0f},
            {"幅 (Width):", "##geometry_width", &width, 32.0f, 1200.0f},
            {"高さ (Height):", "##geometry_height", &height, 24.0f, 1200.0f},
        };
        for (const Row& r : rows) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ui::text(r.label);
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            // Clamping on typed input is asked for only where there is a real range: typing 5000
            // as the width gives 1200, typing 10 gives 32. Leaving out rounding keeps digits
            // beyond the one decimal shown.
            const ImGuiSliderFlags flags =
                r.min < r.max ? ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat
                              : ImGuiSliderFlags_NoRoundToFormat;
            // A typed value that is not finite (1e39, inf, nan) is refused: no file could hold it.
            const float before = *r.value;
            if (ui::drag_float(r.id, r.value, 1.0f, r.min, r.max, "%.1f", flags)) {
                // `changed` is only ever raised here, so refusing a value does not cancel an edit
                // made earlier in the same frame.
                if (std::isfinite(*r.value))
                    changed = true;
                else
                    *r.value = before;
            }
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

void show_guide_view(EditorApp& app) {
    bold("💡 はじめての作図ガイド");
    panel::space(4.0f);
    panel::wrapped_text("1. 左の「ステンシル」から図形をクリックするとページに配置されます。");
    panel::wrapped_text("2. 図形をダブルクリックすると文字を編集できます。");
    panel::wrapped_text("3. 図形の周りにある丸いポートから他の図形へドラッグすると矢印で結べます。");
    panel::wrapped_text("4. 迷ったら下のボタンから「かんたん作図ウィザード」を使ってみてね！");
    panel::space(10.0f);
    if (panel::styled_button("🪄 かんたん作図ウィザードを開く", 0.0f, true)) {
        // Visibility and mode are separate fields, so each button sets both.
        app.wizard_hidden = false;
        app.wizard_mode = WizardWindowMode::Wizard;
    }
    if (ui::button("📋 テンプレートから始める")) {
        app.wizard_hidden = false;
        app.wizard_mode = WizardWindowMode::TemplateGallery;
    }
}

void show_multi_selection_view(EditorApp& app) {
    bold(std::to_string(app.selection.size()) + " 個の図形を選択中");
    panel::space(6.0f);
    ui::text("整列ツール:");
    struct Align {
        const char* label;
        AlignMode mode;
    };
    static constexpr Align kAligns[] = {
        {"⬅ 左揃え", AlignMode::Left}, {"↔ 中央揃え", AlignMode::Center}, {"➡ 右揃え", AlignMode::Right},
        {"⬆ 上揃え", AlignMode::Top},  {"↕ 上下中央", AlignMode::Middle}, {"⬇ 下揃え", AlignMode::Bottom},
    };
    {
        panel::FlowRow row;
        for (const auto& a : kAligns)
            if (row.button(a.label)) app.align_selection(a.mode);
    }
    ImGui::Separator();
    if (ui::button("📋 選択図形をまとめて複製")) app.duplicate_selection();
    if (ui::button("🗑 選択図形をまとめて削除")) app.delete_selection();
}

// Writes the edited copy over the stored record with the same id, when it still exists.
template <class Record>
void write_back(EditorApp& app, std::vector<Record> DiagramPage::*list, Record&& copy) {
    // `list` picks the vector, shapes or connectors. The record is searched again by id instead of
    // keeping a reference from the start of the view, since app calls made in between may have
    // changed the vector. When the id is gone the edit is dropped and `dirty` stays as it was. The
    // copy must be passed as an rvalue; an lvalue would make the deduced types conflict.
    auto& records = current_page_mut(app.document).*list;
    auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == copy.id; });
    if (it == records.end()) return;
    *it = std::move(copy);
    app.dirty = true;
}

// Selectable labels for the values of one field, one under another or side by side (`in_row`).
// Clicking the chosen one again still counts as a change.
template <class E>
void choice_list(std::initializer_list<std::pair<const char*, E>> choices, E& field, bool& changed,
                 bool in_row = false) {
    bool first = true;
    for (const auto& [label, value] : choices) {
        // SameLine comes before each choice but the first, so the first one stays where the caller
        // put the cursor and nothing after the last is pulled onto the row.
        if (in_row && !first) ImGui::SameLine();
        first = false;
        if (panel::inline_selectable(label, field == value)) {
            field = value;
            changed = true;
        }
    }
}

// `shape` is taken by value: the connect buttons below call into the app mid-view, and a reference
// into the page's vector might not survive that.
void show_shape_view(EditorApp& app, DiagramShape shape) {
    bool changed = false;
    bold("📝 テキスト (文字内容)");
    // Three text lines plus the frame padding above and below: with a line height of 16 and a
    // padding of 4 that is 56.
    const float text_height = ImGui::GetTextLineHeight() * 3.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
    // The id is hashed with the current id stack, so it must be taken in the same scope and from
    // the same label as the field that follows.
    ui::keep_text_on_escape(ImGui::GetID("##inspector_text"));
    if (ui::input_text_multiline("##inspector_text", &shape.text, ImVec2(0.0f, text_height))) changed = true;
    panel::space(6.0f);

    bold("⚡ かんたん連続作図 (Visioオートコネクト)");
    {
        panel::FlowRow row;
        if (row.button("⬇ 下に処理をつなぐ")) app.add_connected_shape(shape.id, ShapeKind::Process, PortSide::Bottom);
        if (row.button("➡ 右に処理をつなぐ")) app.add_connected_shape(shape.id, ShapeKind::Process, PortSide::Right);
        if (row.button("⬇ 下に分岐をつなぐ")) app.add_connected_shape(shape.id, ShapeKind::Decision, PortSide::Bottom);
    }
    ImGui::Separator();

    bold("🔷 図形の種類を変更");
    // Wide enough for the longest kind name where the panel allows; tall enough to show the
    // 26 kinds without scrolling where the window allows.
    const float kind_width = [] {
        // Measured over all kinds, not just the current one, so the combo keeps its width when the
        // kind changes.
        float w = 0.0f;
        for (int k = 0; k < kShapeKindCount; ++k) w = std::max(w, panel::combo_width({shape_display_name(ShapeKind(k))}));
        return w;
    }();
    ImGui::SetNextItemWidth(std::min(kind_width, ImGui::GetContentRegionAvail().x));
    if (ui::begin_combo("##inspector_shape_kind", shape_display_name(shape.kind), ImGuiComboFlags_HeightLargest)) {
        show_shape_kind_list(shape.kind, changed);
        ui::end_combo();
    }
    ImGui::Separator();

    bold("🎨 カラー・線・文字サイズ");
    panel::row_label("塗りつぶし色:");
    color_button("##fill_color", shape.fill_color, changed);
    panel::row_label("枠線の色:");
    color_button("##stroke_color", shape.stroke_color, changed);
    panel::row_label("文字の色:");
    color_button("##text_color", shape.text_color, changed);
    panel::row_label("文字サイズ:");
    clamped_slider("##font_size", shape.font_size, 9.0f, 36.0f, "%.1f pt", changed);
    panel::row_label("線の太さ:");
    clamped_slider("##shape_stroke_width", shape.stroke_width, 1.0f, 8.0f, "%.1f px", changed);
    panel::row_label("ドロップシャドウ:");
    choice_list<ShadowStyle>({{"あり", ShadowStyle::Dropped}, {"なし", ShadowStyle::Flat}}, shape.shadow, changed, true);
    ImGui::Separator();

    bold("📐 位置とサイズ (px)");
    show_geometry_grid(shape.x, shape.y, shape.width, shape.height, changed);

    // One store covers all the fields above. The copy is moved from, so nothing may read `shape`
    // after this.
    if (changed) write_back(app, &DiagramPage::shapes, std::move(shape));
}

void show_connector_view(EditorApp& app, DiagramConnector connector) {
    bool changed = false;
    bold("🔗 コネクタ (接続線) の設定");
    panel::space(4.0f);
    ui::text("ラベル文字 (例: Yes / No / 承認):");
    ui::keep_text_on_escape(ImGui::GetID("##connector_label"));
    if (ui::input_text("##connector_label", &connector.label)) changed = true;
    panel::space(6.0f);

    ui::text("線のルーティング形状:");
    choice_list<ConnectorRouting>({{"直角 (Visio標準)", ConnectorRouting::Orthogonal},
                                   {"直線 (Straight)", ConnectorRouting::Straight},
                                   {"曲線 (Curved)", ConnectorRouting::Curved}},
                                  connector.routing, changed);
    panel::space(6.0f);

    ui::text("矢印のスタイル:");
    choice_list<ArrowStyle>({{"標準矢印 (→)", ArrowStyle::StandardEnd},
                             {"開いた矢印 (▷)", ArrowStyle::OpenEnd},
                             {"ひし形 (◇)", ArrowStyle::DiamondEnd},
                             {"両端矢印 (↔)", ArrowStyle::BothEnds},
                             {"矢印なし (―)", ArrowStyle::NoArrow}},
                            connector.arrow, changed);
    panel::space(6.0f);

    panel::row_label("線種:");
    choice_list<DashStyle>({{"実線 (―)", DashStyle::Solid}, {"破線 (---)", DashStyle::Dashed}}, connector.dash, changed,
                           true);
    panel::row_label("線の色:");
    color_button("##connector_color", connector.stroke_color, changed);
    panel::row_label("線の太さ:");
    clamped_slider("##connector_stroke_width", connector.stroke_width, 1.0f, 6.0f, "%.1f px", changed);
    ImGui::Separator();

    // Edits made in this frame go with the deleted connector.
    if (ui::button("🗑 このコネクタを削除")) {
        app.delete_selection();
        return;
    }
    if (changed) write_back(app, &DiagramPage::connectors, std::move(connector));
}

// Widgets of each record get ids of their own, so a field still active from one shape can never
// write its text into the next selected one.
template <class F>
void with_id_scope(uint64_t id, F&& body) {
    // The id goes in as text because the integer overload of PushID takes an int: cut to 32 bits,
    // 4294967301 and 5 would share one scope.
    ImGui::PushID(std::to_string(id).c_str());
    // An early return inside a view, as after deleting a connector, only leaves `body`, so PopID
    // still runs.
    body();
    ImGui::PopID();
}

// Selected shapes take precedence: a selected connector is looked at only when no shape is
// selected. An id that the current page does not hold draws nothing.
void show_inspector(EditorApp& app) {
    const DiagramPage* page = current_page(app.document);
    if (app.selection.empty()) {
        if (!app.selected_connector) {
            show_guide_view(app);
            return;
        }
        if (!page) return;
        // The loop is left as soon as the view returns. Going on would be invalid, since the view
        // may have changed the vector being walked.
        for (const auto& c : page->connectors)
            if (c.id == *app.selected_connector) return with_id_scope(c.id, [&] { show_connector_view(app, c); });
        return;
    }
    if (app.selection.size() == 1) {
        if (!page) return;
        for (const auto& s : page->shapes)
            if (s.id == app.selection[0]) return with_id_scope(s.id, [&] { show_shape_view(app, s); });
        return;
    }
    show_multi_selection_view(app);
}

}  // namespace

void show_inspector_panel(EditorApp& app) {
    ui::text_styled("⚙ プロパティ・書式設定", 14.0f, true);
    ImGui::Separator();
    // EndChild is due whatever BeginChild returns, unlike the table and combo calls above. The
    // title stays outside the child, so it does not scroll away with the content.
    if (ImGui::BeginChild("inspector_scroll")) show_inspector(app);
    ImGui::EndChild();
}

}  // namespace tolvane
