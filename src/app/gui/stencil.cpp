/*
 * Draws the stencil panel: a search field above a scrolling list of shape categories, where a
 * click adds a shape through app.add_shape. The search text lives in app.stencil_search; it is
 * normalised once per frame and passed down from the categories to the individual shapes. Each
 * shape is a painted icon followed by a button whose name is broken into lines if the panel is too
 * narrow.
 */
#include <imgui.h>

#include <string>

#include "app/editor_app.h"
#include "app/gui/fonts.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"
#include "canvas/gui/draw_list_painter.h"
#include "canvas/shape_painter.h"

namespace tolvane {
namespace {

// The layout space of one icon. With kIconInset taken off each side, the shape itself is painted
// into 30 by 18.
const ImVec2 kIconSize{34.0f, 22.0f};
constexpr float kIconInset = 2.0f;
constexpr float kIconZoom = 0.45f;

void show_stencil_search(std::string& search) {
    ui::text("🔍");
    ImGui::SameLine();
    ui::input_text("##stencil_search", &search);
    // The clear button exists only while there is text to clear.
    if (!search.empty()) {
        ImGui::SameLine();
        if (ui::small_button("×")) search.clear();
    }
}

// The display name broken into lines where one line does not fit `room` (the longest names at
// the default panel width, once the scroll bar shows).
std::string fitted_name(std::string_view name, float room) {
    // Copied, since the pointer from ui::label belongs to a cache and the text is cut up below.
    const std::string mapped(ui::label(name));
    // What the button leaves for text once its padding on both sides is taken off.
    const float text_room = room - ImGui::GetStyle().FramePadding.x * 2.0f;
    if (ImGui::CalcTextSize(mapped.c_str()).x <= text_room) return mapped;
    std::string lines;
    size_t start = 0;
    // Each value is the offset where a line ends. Spaces around a break are dropped: for "Data
    // Store" with ends 5 and 10, the first line shrinks from 5 to 4 and gives "Data", and the
    // second runs from 5 to 10 and gives "Store".
    for (size_t end : panel::wrap_points(mapped, ImGui::GetFont(), ImGui::GetFontSize(), text_room)) {
        size_t last = end;
        while (last > start && mapped[last - 1] == ' ') --last;
        if (!lines.empty()) lines += '\n';
        lines.append(mapped, start, last - start);
        start = end;
        while (start < mapped.size() && mapped[start] == ' ') ++start;
    }
    return lines;
}

void show_stencil_shape(ShapeKind kind, std::string_view name, EditorApp& app) {
    // The icon only senses hovering; the button beside it adds the shape.
    ImGui::Dummy(kIconSize);
    // Read straight after the Dummy, because the next item replaces ImGui's last-item rectangle.
    const ImVec2 min = ImGui::GetItemRectMin();
    const StencilIconColors colors = stencil_icon_colors(kind);
    DrawListPainter painter(ImGui::GetWindowDrawList());
    const Rect rect{{min.x + kIconInset, min.y + kIconInset},
                    {min.x + kIconSize.x - kIconInset, min.y + kIconSize.y - kIconInset}};
    paint_shape(painter, rect, kind, to_gui_color(colors.fill), Stroke{colors.stroke_width, to_gui_color(colors.stroke)},
                kIconZoom);
    ImGui::SameLine();
    // The id stays that of the name, however the text is broken.
    const std::string text = fitted_name(name, ImGui::GetContentRegionAvail().x) + "###" + std::string(name);
    const bool clicked = ImGui::Button(text.c_str());
    // Recorded under the plain name, so a lookup need not know about line breaks or the "###"
    // suffix.
    ui::record_item(name);
    ui::item_tooltip("クリックすると現在のページにこの図形を追加します");
    if (clicked) app.add_shape(kind);
}

void show_stencil_category(size_t index, std::string_view filter, EditorApp& app) {
    for (ShapeKind kind : stencil_categories()[index].kinds) {
        // `filter` must already have gone through stencil_filter_text, as the match does not
        // normalise it.
        if (!stencil_kind_matches(kind, filter)) continue;
        show_stencil_shape(kind, shape_display_name(kind), app);
    }
}

void show_stencil_categories(EditorApp& app) {
    const std::string filter = stencil_filter_text(app.stencil_search);
    const auto categories = stencil_categories();
    for (size_t i = 0; i < categories.size(); ++i) {
        ui::push_font(fonts::body_points, true);
        // The header is drawn even when the filter leaves none of its shapes. The bold font is
        // popped before the contents, so it covers the header alone.
        const bool open = ui::collapsing_header(categories[i].name, ImGuiTreeNodeFlags_DefaultOpen);
        ui::pop_font();
        if (open) show_stencil_category(i, filter, app);
    }
}

}  // namespace

void show_stencil_panel(EditorApp& app) {
    ui::text_styled("📦 ステンシル (図形一覧)", 14.0f, true);
    panel::space(4.0f);
    show_stencil_search(app.stencil_search);
    panel::wrapped_text("クリックで図面へ追加、または配置モードを選択", 11.0f, false, panel::kGrey);
    ImGui::Separator();
    if (ImGui::BeginChild("stencil_scroll")) {
        ui::record_rect("stencil_scroll", 0, ImGui::GetCurrentWindow()->InnerClipRect);
        show_stencil_categories(app);
    }
    // ImGui requires EndChild whatever BeginChild returned, so it stands outside the condition.
    ImGui::EndChild();
}

}  // namespace tolvane
