/*
 * Pins what build_template returns for each gallery index: titles, page names, shapes, ports,
 * colours and ids. Indices 0 to 3 share one table, because their ids run through the shapes and
 * then the connectors, and their shapes keep the colours new_shape gives. Indices 4 and 5 have
 * tests of their own, since their shapes carry scheme colours. The drawings come through built(),
 * which records a failed build as a test failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wizard/templates.h"
#include "wizard/wizard.h"

namespace tolvane {
namespace {

// Splits 0xRRGGBB into bytes, each cast keeping the low eight bits: for 0x285EA8, v >> 8 is 0x285E
// and leaves 0x5E. Alpha is always 255, so a colour comparison also demands an opaque colour.
ColorRgba hex(uint32_t v) { return ColorRgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255}; }

// ASSERT macros return without a value and cannot be used in a function with a result, so this one
// records the failure with EXPECT and hands back an empty document.
DiagramDocument built(std::size_t index) {
    Result<DiagramDocument> r = build_template(index);
    EXPECT_TRUE(r.has_value()) << index;
    return r.has_value() ? *r : DiagramDocument{};
}

TEST(Templates, NamesInGalleryOrder) {
    const char* names[] = {"1. 基本業務フローチャート",       "2. ネットワーク・クラウド構成図",
                           "3. 会社・プロジェクト組織図",     "4. Webシステム3層アーキテクチャ",
                           "5. アイデア整理・マインドマップ", "6. トラブル解決 Yes/No チャート"};
    for (std::size_t i = 0; i < kTemplateCount; ++i) EXPECT_EQ(template_name(i), names[i]);
    // The first index past the end gives an empty name, whereas build_template answers it with an
    // error.
    EXPECT_EQ(template_name(6), "");
}

TEST(Templates, IndexOutsideTheGalleryIsRefused) {
    // size_t(-1) wraps to the largest value, which would slip through a range check that adds one
    // to the index first.
    for (std::size_t index : {std::size_t(6), std::size_t(100), std::size_t(-1)}) {
        Result<DiagramDocument> r = build_template(index);
        EXPECT_FALSE(r.has_value());
        EXPECT_FALSE(r.error().empty());
    }
}

TEST(Templates, FixedDrawingsHaveTheirCountsAndIds) {
    struct Case {
        std::size_t index;
        const char* title;
        const char* page;
        size_t shapes, connectors;
        ArrowStyle arrow;
    };
    const Case cases[] = {
        {0, "基本業務フローチャート.vsdx", "業務フロー", 6, 6, ArrowStyle::StandardEnd},
        {1, "ネットワーク構成図.vsdx", "NW構成図", 7, 6, ArrowStyle::StandardEnd},
        {2, "組織体制図.vsdx", "組織図", 7, 6, ArrowStyle::StandardEnd},
        {3, "Webシステム3層構成図.vsdx", "システム構成", 6, 5, ArrowStyle::BothEnds},
    };
    for (const Case& c : cases) {
        const DiagramDocument doc = built(c.index);
        EXPECT_EQ(doc.title, c.title);
        ASSERT_EQ(doc.pages.size(), 1u);
        EXPECT_EQ(doc.active_page, 0u);
        const DiagramPage& p = doc.pages[0];
        EXPECT_EQ(p.name, c.page);
        EXPECT_EQ(p.page_size, PageSize::A4Landscape);
        ASSERT_EQ(p.shapes.size(), c.shapes);
        ASSERT_EQ(p.connectors.size(), c.connectors);
        // One counter runs through both loops. For index 0 the shapes take 1 to 6, the connectors
        // 7 to 12, and next_id must be 13.
        uint64_t id = 1;
        for (const auto& s : p.shapes) {
            EXPECT_EQ(s.id, id++);
            // Colours are the kind's own, whatever scheme the wizard holds.
            const DiagramShape fresh = new_shape(0, s.kind, 0, 0, "");
            EXPECT_EQ(s.fill_color, fresh.fill_color);
            EXPECT_EQ(s.stroke_color, fresh.stroke_color);
            EXPECT_EQ(s.text_color, fresh.text_color);
            EXPECT_EQ(s.stroke_width, 2.0f);
            EXPECT_EQ(s.font_size, 14.0f);
        }
        for (const auto& con : p.connectors) {
            EXPECT_EQ(con.id, id++);
            EXPECT_GE(con.from_shape_id, 1u);
            // Shape ids run from 1 to the shape count, so an id within that range names a shape on
            // the page.
            EXPECT_LE(con.from_shape_id, c.shapes);
            EXPECT_LE(con.to_shape_id, c.shapes);
            EXPECT_EQ(con.arrow, c.arrow);
            EXPECT_EQ(con.routing, ConnectorRouting::Orthogonal);
            EXPECT_EQ(con.stroke_color, hex(0x285EA8));
            EXPECT_EQ(con.stroke_width, 2.0f);
        }
        // The counter now stands one past the last connector, the first id that is free for a new
        // element.
        EXPECT_EQ(doc.next_id, id);
    }
}

TEST(Templates, FirstTemplateDetails) {
    const DiagramDocument doc = built(0);
    const DiagramPage& p = doc.pages[0];
    EXPECT_EQ(p.shapes[2].kind, ShapeKind::Decision);
    EXPECT_EQ(p.shapes[2].text, "承認基準を\n満たしているか？");
    EXPECT_EQ(p.shapes[2].x, 435.0f);
    EXPECT_EQ(p.shapes[2].width, 170.0f);
    EXPECT_EQ(p.shapes[2].height, 92.0f);
    // Six shapes use ids 1 to 6, so the connector at index 4 has id 7 + 4 = 11. It leads back from
    // shape 4 to shape 2.
    const DiagramConnector& back = p.connectors[4];  // id 11
    EXPECT_EQ(back.id, 11u);
    EXPECT_EQ(back.from_shape_id, 4u);
    EXPECT_EQ(back.from_port, PortSide::Top);
    EXPECT_EQ(back.to_shape_id, 2u);
    EXPECT_EQ(back.to_port, PortSide::Right);
    EXPECT_EQ(back.label, "再提出");
    EXPECT_EQ(p.connectors[0].label, "");
}

TEST(Templates, APIServerTextsFollowOnePattern) {
    const DiagramDocument doc = built(3);
    const std::string& first = doc.pages[0].shapes[2].text;
    // Only the start and the closing bracket are fixed for the first server; the words between
    // them are left open. The second text is compared whole.
    EXPECT_EQ(first.rfind("APIサーバー #1\n(", 0), 0u) << first;
    EXPECT_EQ(first.back(), ')');
    EXPECT_EQ(doc.pages[0].shapes[3].text, "APIサーバー #2\n(ワーカー処理)");
}

TEST(Templates, BuildingTwiceGivesEqualDrawings) {
    // Two separate calls must agree, ids included, so a build may not carry on an id count from
    // the one before.
    for (std::size_t i = 0; i < kTemplateCount; ++i) EXPECT_EQ(built(i), built(i)) << i;
}

TEST(Templates, MindMapIsTheSakuraBrainstorm) {
    const DiagramDocument doc = built(4);
    EXPECT_EQ(doc.title, "企画ブレインストーミング.vsdx");
    const DiagramPage& p = doc.pages[0];
    EXPECT_EQ(p.name, "企画ブレインストーミング");
    ASSERT_EQ(p.shapes.size(), 6u);
    ASSERT_EQ(p.connectors.size(), 5u);
    EXPECT_EQ(p.shapes[0].kind, ShapeKind::Ellipse);
    EXPECT_EQ(p.shapes[0].text, "新サービス企画アイデア");
    EXPECT_EQ(p.shapes[0].x, 480.0f);
    EXPECT_EQ(p.shapes[0].y, 340.0f);

    struct Spoke {
        float x, y;
        PortSide from, to;
    };
    // The spokes stand 72 degrees apart on an ellipse around the centre's x and y, with radii 310
    // and 210, starting at the top. Spoke 1 is at x = 480 + 310 * sin 72 = 774.8 and y = 340 - 210
    // * cos 72 = 275.1. Each connector leaves the centre on the side facing its spoke and enters
    // the spoke on the opposite side.
    const Spoke spokes[] = {
        {480.0f, 130.0f, PortSide::Top, PortSide::Bottom},   {774.8f, 275.1f, PortSide::Right, PortSide::Left},
        {662.2f, 509.9f, PortSide::Right, PortSide::Left},   {297.8f, 509.9f, PortSide::Left, PortSide::Right},
        {185.2f, 275.1f, PortSide::Left, PortSide::Right},
    };
    for (size_t j = 0; j < 5; ++j) {
        // Shape 0 is the centre, so spoke j is shape j + 1, while connector j has no such offset.
        const DiagramShape& s = p.shapes[j + 1];
        EXPECT_EQ(s.kind, ShapeKind::RoundedRect);
        // The table holds one decimal, so the computed floats are compared with a tolerance.
        EXPECT_NEAR(s.x, spokes[j].x, 0.1f) << j;
        EXPECT_NEAR(s.y, spokes[j].y, 0.1f) << j;
        const DiagramConnector& c = p.connectors[j];
        EXPECT_EQ(c.from_shape_id, p.shapes[0].id);
        EXPECT_EQ(c.to_shape_id, s.id);
        EXPECT_EQ(c.from_port, spokes[j].from) << j;
        EXPECT_EQ(c.to_port, spokes[j].to) << j;
        EXPECT_EQ(c.routing, ConnectorRouting::Curved);
        EXPECT_EQ(c.stroke_color, hex(0xD64B8A));
    }
    for (const auto& s : p.shapes) {
        EXPECT_EQ(s.fill_color, hex(0xFFEBF2));
        EXPECT_EQ(s.stroke_color, hex(0xD64B8A));
        EXPECT_EQ(s.text_color, hex(0x4A152D));
    }
    // Ids alternate spoke, connector after the centre.
    EXPECT_EQ(p.shapes[1].id, 2u);
    EXPECT_EQ(p.connectors[0].id, 3u);
    // The centre takes 1 and five pairs of spoke and connector take 2 to 11, which leaves 12.
    EXPECT_EQ(doc.next_id, 12u);
}

TEST(Templates, TroubleChartIsTheEmeraldDecisionFlow) {
    const DiagramDocument doc = built(5);
    EXPECT_EQ(doc.title, "判断・分岐フロー図.vsdx");
    const DiagramPage& p = doc.pages[0];
    EXPECT_EQ(p.name, "判断・分岐フロー図");
    ASSERT_EQ(p.shapes.size(), 5u);
    const char* texts[] = {"開始", "設定ファイルは正常に読み込めたか？", "通常モードでメイン画面を起動",
                           "初期設定ウィザードを自動起動", "ユーザーの作業開始！"};
    for (size_t i = 0; i < 5; ++i) {
        const DiagramShape& s = p.shapes[i];
        EXPECT_EQ(s.text, texts[i]);
        // Start, end and decision shapes use the stronger colours of the scheme, the process steps
        // the lighter ones.
        const bool accent = s.kind == ShapeKind::Terminator || s.kind == ShapeKind::Decision;
        // Pins the kinds indirectly: shapes 0, 1 and 4 must be accented, 2 and 3 not. Without it,
        // a wrong kind could pass with the colours that match it.
        EXPECT_EQ(accent, i != 2 && i != 3) << i;
        EXPECT_EQ(s.fill_color, accent ? hex(0xC6F2DC) : hex(0xE3F8EE)) << i;
        EXPECT_EQ(s.stroke_color, accent ? hex(0x126643) : hex(0x1A7F56)) << i;
        EXPECT_EQ(s.text_color, accent ? hex(0x082B1C) : hex(0x0E3624)) << i;
    }
    // Connectors take the stroke colour of the plain steps, also where they touch an accented
    // shape.
    for (const auto& c : p.connectors) EXPECT_EQ(c.stroke_color, hex(0x1A7F56));
    EXPECT_EQ(p.connectors[1].label, "Yes");
    // The Yes branch has to reach the normal start, shape 2; swapped labels would turn the chart's
    // meaning round.
    EXPECT_EQ(p.connectors[1].to_shape_id, p.shapes[2].id);
    EXPECT_EQ(p.connectors[2].label, "No");
}

}  // namespace
}  // namespace tolvane
