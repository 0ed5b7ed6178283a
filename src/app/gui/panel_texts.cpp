/*
 * Builds the texts and numbers the panels show, in functions that keep no state between calls and
 * draw nothing, so they can be called in any order.
 */
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/gui/panel_bodies.h"
#include "wizard/wizard.h"

namespace tolvane {
namespace {

// Builds a new string, so inserted text is not searched again within the pass. `from` must not be
// empty: an empty match would never move `pos` on.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

// Matches are replaced anywhere, not just at the end: "plan.vsdx.tolv" gives "plan.svg.svg". A
// title with neither extension comes back unchanged.
std::string svg_default_file_name(std::string_view title) {
    return replace_all(replace_all(title, ".vsdx", ".svg"), ".tolv", ".svg");
}

std::string_view page_size_label(PageSize size) {
    switch (size) {
        case PageSize::A4Landscape: return "A4 横 (297×210 mm / 1122×794 px)";
        case PageSize::A4Portrait: return "A4 縦 (210×297 mm / 794×1122 px)";
        case PageSize::FhdCanvas: return "ワイド画面 (1600×960 px)";
        case PageSize::LargeArchitecture: return "大判システム図 (2200×1400 px)";
    }
    return "A4 横 (297×210 mm / 1122×794 px)";
}

int32_t zoom_percent(float zoom) {
    const double p = std::round(double(zoom) * 100.0);  // std::round rounds halves away from zero
    // Has to precede the range checks: both are false for NaN, which would then reach the integer
    // cast, where its result is undefined.
    if (std::isnan(p)) return 0;
    if (p >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (p <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(p);
}

std::string status_details_text(const DiagramDocument& doc, float cursor_x, float cursor_y) {
    size_t shapes = 0, connectors = 0;
    if (const DiagramPage* page = current_page(doc)) {
        shapes = page->shapes.size();
        connectors = page->connectors.size();
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "図形: %zu | 接続線: %zu | 座標: (%.0f, %.0f) px", shapes, connectors,
                  double(cursor_x), double(cursor_y));
    return buf;
}

// Two items give 3, five give 5.
size_t wizard_summary_count(std::string_view lines) {
    return std::max<size_t>(prepare_wizard_items(lines).size(), 3);
}

}  // namespace tolvane
