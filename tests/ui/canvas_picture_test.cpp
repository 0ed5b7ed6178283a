// The canvas's picture with its level of detail against the same view painted in full detail:
// both frames go through the screen painter into the toolkit's draw lists, are rasterised here
// the way the OpenGL backend draws them, and compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/canvas_rules.h"
#include "canvas/gui/canvas_widget.h"
#include "canvas_test_frame.h"
#include "model/theme_palette.h"
#include "wizard/templates.h"

using namespace tolvane;

namespace {

constexpr int kWidth = 1000, kHeight = 800;

// RGB pixels in 0..255, as floats so that blending keeps its fractions.
struct Image {
    std::vector<std::array<float, 3>> px = std::vector<std::array<float, 3>>(kWidth * kHeight);
};

struct Texture {
    const unsigned char* pixels = nullptr;
    int width = 0, height = 0, bytes_per_pixel = 4;

    // Nearest texel's RGBA in 0..1; white where there is no texture data.
    std::array<float, 4> sample(ImVec2 uv) const {
        if (!pixels) return {1, 1, 1, 1};
        const int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(width)), 0, width - 1);
        const int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(height)), 0, height - 1);
        const unsigned char* t = pixels + (static_cast<size_t>(y) * width + x) * bytes_per_pixel;
        if (bytes_per_pixel == 1) return {1, 1, 1, t[0] / 255.0f};
        return {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
    }
};

Texture texture_of(const ImDrawCmd& cmd) {
    Texture t;
#if IMGUI_VERSION_NUM >= 19200
    if (const ImTextureData* data = cmd.TexRef._TexData; data && data->Pixels) {
        t.pixels = data->Pixels;
        t.width = data->Width;
        t.height = data->Height;
        t.bytes_per_pixel = data->BytesPerPixel;
    }
#else
    (void)cmd;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    t.pixels = reinterpret_cast<const unsigned char*>(atlas->TexPixelsRGBA32);
    t.width = atlas->TexWidth;
    t.height = atlas->TexHeight;
#endif
    return t;
}

float edge(ImVec2 a, ImVec2 b, ImVec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether a pixel centre exactly on the edge a → b belongs to the triangle: of two triangles
// sharing an edge (run in opposite directions), exactly one.
bool owns_edge(ImVec2 a, ImVec2 b) { return b.y < a.y || (b.y == a.y && b.x > a.x); }

// One triangle, sampled at pixel centres, colours and texture coordinates interpolated, blended
// with straight alpha (source alpha, one minus source alpha).
void fill_triangle(Image& img, const ImDrawVert* v0, const ImDrawVert* v1, const ImDrawVert* v2, const ImVec4& clip,
                   const Texture& tex) {
    float area = edge(v0->pos, v1->pos, v2->pos);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const ImDrawVert* v[3] = {v0, v1, v2};
    const int x0 = static_cast<int>(std::floor(std::max({std::min({v0->pos.x, v1->pos.x, v2->pos.x}), clip.x, 0.0f})));
    const int y0 = static_cast<int>(std::floor(std::max({std::min({v0->pos.y, v1->pos.y, v2->pos.y}), clip.y, 0.0f})));
    const int x1 = static_cast<int>(
        std::ceil(std::min({std::max({v0->pos.x, v1->pos.x, v2->pos.x}), clip.z, static_cast<float>(kWidth)})));
    const int y1 = static_cast<int>(
        std::ceil(std::min({std::max({v0->pos.y, v1->pos.y, v2->pos.y}), clip.w, static_cast<float>(kHeight)})));
    std::array<std::array<float, 4>, 3> col;
    for (int k = 0; k < 3; ++k) {
        const ImU32 c = v[k]->col;
        col[k] = {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF),
                  static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF), static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF)};
    }
    // Most triangles have one colour and one texel (the white one) at all three corners.
    const bool uniform = v0->col == v1->col && v1->col == v2->col && v0->uv.x == v1->uv.x && v1->uv.x == v2->uv.x &&
                         v0->uv.y == v1->uv.y && v1->uv.y == v2->uv.y;
    float flat[4];
    if (uniform) {
        const std::array<float, 4> t = tex.sample(v0->uv);
        for (int c = 0; c < 4; ++c) flat[c] = col[0][c] * t[c];
    }
    const float inv_area = 1.0f / area;
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        if (py < clip.y || py >= clip.w) continue;
        for (int x = x0; x < x1; ++x) {
            const ImVec2 p{static_cast<float>(x) + 0.5f, py};
            if (p.x < clip.x || p.x >= clip.z) continue;
            const float w0 = edge(v1->pos, v2->pos, p), w1 = edge(v2->pos, v0->pos, p), w2 = edge(v0->pos, v1->pos, p);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !owns_edge(v1->pos, v2->pos)) || (w1 == 0 && !owns_edge(v2->pos, v0->pos)) ||
                (w2 == 0 && !owns_edge(v0->pos, v1->pos)))
                continue;
            float src[4];
            if (uniform) {
                std::copy(flat, flat + 4, src);
            } else {
                const float b[3] = {w0 * inv_area, w1 * inv_area, w2 * inv_area};
                const ImVec2 uv{b[0] * v0->uv.x + b[1] * v1->uv.x + b[2] * v2->uv.x,
                                b[0] * v0->uv.y + b[1] * v1->uv.y + b[2] * v2->uv.y};
                const std::array<float, 4> t = tex.sample(uv);
                for (int c = 0; c < 4; ++c) src[c] = (b[0] * col[0][c] + b[1] * col[1][c] + b[2] * col[2][c]) * t[c];
            }
            const float a = src[3] / 255.0f;
            std::array<float, 3>& dst = img.px[static_cast<size_t>(y) * kWidth + x];
            for (int c = 0; c < 3; ++c) dst[c] = src[c] * a + dst[c] * (1 - a);
        }
    }
}

// A frame's draw lists, copied out of the toolkit.
struct Painted {
    struct List {
        std::vector<ImDrawCmd> cmds;
        std::vector<ImDrawVert> vtx;
        std::vector<ImDrawIdx> idx;
    };
    std::vector<List> lists;

    static Painted of(const ImDrawData* data) {
        Painted p;
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            p.lists.push_back({{list->CmdBuffer.begin(), list->CmdBuffer.end()},
                               {list->VtxBuffer.begin(), list->VtxBuffer.end()},
                               {list->IdxBuffer.begin(), list->IdxBuffer.end()}});
        }
        return p;
    }
    // The same triangles with the same clips and textures, byte for byte.
    bool operator==(const Painted& o) const {
        const auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
        };
        if (lists.size() != o.lists.size()) return false;
        for (size_t i = 0; i < lists.size(); ++i)
            if (!same(lists[i].cmds, o.lists[i].cmds) || !same(lists[i].vtx, o.lists[i].vtx) ||
                !same(lists[i].idx, o.lists[i].idx))
                return false;
        return true;
    }
};

Image rasterize(const Painted& painted) {
    Image img;
    for (const Painted::List& list : painted.lists) {
        for (const ImDrawCmd& cmd : list.cmds) {
            if (cmd.UserCallback) continue;
            const Texture tex = texture_of(cmd);
            const ImDrawVert* vtx = list.vtx.data() + cmd.VtxOffset;
            for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
                const ImDrawIdx* idx = list.idx.data() + cmd.IdxOffset + e;
                fill_triangle(img, vtx + idx[0], vtx + idx[1], vtx + idx[2], cmd.ClipRect, tex);
            }
        }
    }
    return img;
}

struct Difference {
    int pixels = 0;       // pixels where a channel differs by more than kVisible
    float largest = 0;    // the largest channel difference
    std::string where;    // the first few such pixels
};

// A channel difference beyond this is a pixel that looks different, not anti-aliasing.
constexpr float kVisible = 40.0f;

Difference compare(const Image& a, const Image& b) {
    Difference d;
    std::ostringstream where;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto& p = a.px[static_cast<size_t>(y) * kWidth + x];
            const auto& q = b.px[static_cast<size_t>(y) * kWidth + x];
            float m = 0;
            for (int c = 0; c < 3; ++c) m = std::max(m, std::fabs(p[c] - q[c]));
            d.largest = std::max(d.largest, m);
            if (m > kVisible && d.pixels++ < 8) where << " (" << x << "," << y << ")";
        }
    }
    d.where = where.str();
    return d;
}

// Thin bars, shapes from a quarter unit to a few units wide, and every kind small, with texts,
// shadows, a selection and connectors with labels; it fits the view at zoom 3.5.
DiagramPage thin_tiny_and_decorated() {
    DiagramPage page;
    uint64_t id = 1;
    const auto add = [&](ShapeKind kind, float x, float y, float w, float h) -> DiagramShape& {
        DiagramShape s = new_shape(id++, kind, x, y, "");
        s.width = w;
        s.height = h;
        page.shapes.push_back(s);
        return page.shapes.back();
    };
    // Every kind at 28 × 20, half of them with a text of 9 or 14 points.
    for (int k = 0; k < kShapeKindCount; ++k) {
        DiagramShape& s = add(static_cast<ShapeKind>(k), 10 + 36.0f * static_cast<float>(k % 7),
                              10 + 30.0f * static_cast<float>(k / 7), 28, 20);
        if (k % 2 == 0) s.text = k % 4 == 0 ? "処理" : "A";
        s.font_size = k % 3 == 0 ? 9.0f : 14.0f;
    }
    // Every kind at a quarter, one, two and four units.
    const float sizes[] = {0.25f, 1, 2, 4};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < kShapeKindCount; ++k)
            add(static_cast<ShapeKind>(k), 10 + 9.0f * static_cast<float>(k), 135 + 8.0f * static_cast<float>(row),
                sizes[row], sizes[row]);
    // Bars: filled without an outline, outlined, and thinner than a pixel at every zoom.
    DiagramShape& bar = add(ShapeKind::Rectangle, 10, 172, 240, 2);
    bar.stroke_color.a = 0;
    add(ShapeKind::Rectangle, 10, 178, 240, 0.2f).stroke_color.a = 0;
    add(ShapeKind::Ellipse, 10, 183, 200, 2);
    add(ShapeKind::Database, 10, 189, 200, 2);
    add(ShapeKind::Document, 10, 195, 200, 3);
    add(ShapeKind::Server, 10, 202, 120, 2);
    DiagramShape& pole = add(ShapeKind::Rectangle, 262, 10, 2, 190);
    pole.stroke_color.a = 0;
    add(ShapeKind::TextOnly, 140, 202, 60, 6).text = "見出し";
    // Connectors between the kinds: each routing, dashed and solid, with labels.
    for (int i = 0; i < 12; ++i) {
        DiagramConnector c = new_canvas_connector(1000 + static_cast<uint64_t>(i), static_cast<uint64_t>(i + 1),
                                                  static_cast<PortSide>(i % 4), static_cast<uint64_t>(i + 9),
                                                  static_cast<PortSide>((i + 1) % 5));
        c.routing = static_cast<ConnectorRouting>(i % 3);
        c.arrow = static_cast<ArrowStyle>(i % 5);
        c.dash = i % 4 == 3 ? DashStyle::Dashed : DashStyle::Solid;
        if (i % 2 == 0) c.label = i % 4 == 0 ? "はい" : "No";
        page.connectors.push_back(c);
    }
    return page;
}

class CanvasPictureTest : public ::testing::Test {
protected:
    CanvasPictureTest() { settings.palette = &palette; }

    // The view of `page` at `zoom` centred on its shapes, as painted.
    Painted picture(DiagramPage& page, float zoom, bool full_detail) {
        Rect box{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
        for (const DiagramShape& s : page.shapes) {
            box.min = {std::min(box.min.x, s.x), std::min(box.min.y, s.y)};
            box.max = {std::max(box.max.x, s.x + s.width), std::max(box.max.y, s.y + s.height)};
        }
        CanvasState state;
        state.zoom = zoom;
        const float ruler = 22;
        state.pan = {std::round((kWidth - ruler) / 2 - (box.min.x + box.max.x) / 2 * zoom),
                     std::round((kHeight - ruler) / 2 - (box.min.y + box.max.y) / 2 * zoom)};
        state.cursor = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
        std::vector<uint64_t> selection;
        for (size_t i = 0; i < page.shapes.size(); i += 3) selection.push_back(page.shapes[i].id);
        std::optional<uint64_t> connector;
        if (!page.connectors.empty()) connector = page.connectors.front().id;
        settings.full_detail = full_detail;
        tolvane::testing::canvas_frame([&](const Rect& region) {
            show_canvas(region, page, state, selection, connector, settings);
        });
        return Painted::of(ImGui::GetDrawData());
    }

    tolvane::testing::CanvasTestContext context_;
    ThemePalette palette = theme_palette(AppTheme::VisioClassicLight);
    CanvasSettings settings;
};

}  // namespace

// At every zoom the wheel reaches, what the level of detail leaves out or simplifies does not
// show: texts and labels at their least sizes, thin bars, decorations beside tiny bodies,
// shadows and overlapping handles look as they do in full detail, to a few pixels of
// anti-aliasing.
TEST_F(CanvasPictureTest, LevelOfDetailPaintsTheFullDetailPicture) {
    std::vector<std::pair<std::string, DiagramPage>> pages;
    for (size_t t = 0; t < kTemplateCount; ++t) {
        Result<DiagramDocument> doc = build_template(t);
        ASSERT_TRUE(doc);
        pages.emplace_back("template " + std::to_string(t), doc->pages.front());
    }
    pages.emplace_back("thin, tiny and decorated shapes", thin_tiny_and_decorated());
    for (auto& [name, page] : pages) {
        for (float zoom : {0.2f, 0.31f, 0.5f, 1.0f, 2.0f, 3.5f}) {
            SCOPED_TRACE(::testing::Message() << name << " at zoom " << zoom);
            picture(page, zoom, true);  // a first frame, which may add glyphs to the font atlas
            const Painted full_frame = picture(page, zoom, true);
            const Painted lod_frame = picture(page, zoom, false);
            if (lod_frame == full_frame) continue;
            const Image full = rasterize(full_frame), lod = rasterize(lod_frame);
            const Difference d = compare(full, lod);
            EXPECT_LE(d.pixels, 6) << "largest difference " << d.largest << " at" << d.where;
        }
    }
}

// The comparison sees a missing text: a page whose only difference is a label left out.
TEST_F(CanvasPictureTest, TheComparisonSeesALabelLeftOut) {
    DiagramPage page = thin_tiny_and_decorated();
    const Image with = rasterize(picture(page, 0.2f, true));
    for (DiagramConnector& c : page.connectors) c.label.clear();
    const Image without = rasterize(picture(page, 0.2f, true));
    EXPECT_GT(compare(with, without).pixels, 20);
}
