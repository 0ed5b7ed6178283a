/*
 * Fixes the drawings the wizard makes from a few lines of text: which shapes and connectors
 * appear, in what order, with which ids, positions and colours. Most tests fill a WizardInput, run
 * generate_wizard_diagram and inspect the first page of the document it returns; the clean-up,
 * preset and colour functions are also called directly. Shapes and connectors take their ids from
 * one counter, so the id checks also pin the order of creation. Positions are compared exactly in
 * drawing units, except for the Brainstorm layout, which gets a tolerance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizard/wizard.h"

namespace tolvane {
namespace {

// Splits 0xRRGGBB into bytes and makes the colour opaque: 0x14263D becomes 20, 38, 61 with alpha
// 255.
ColorRgba hex(uint32_t v) { return ColorRgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255}; }

// Orientation and step keep the defaults of WizardInput, so a test that needs the horizontal
// layout sets orientation afterwards.
WizardInput input_of(WizardDiagramType type, std::string lines, uint8_t scheme = 0) {
    WizardInput in;
    in.title = "テスト";
    in.lines = std::move(lines);
    in.diagram_type = static_cast<uint8_t>(type);
    in.color_scheme = scheme;
    return in;
}

// The result refers into doc, so the document must be held in a named variable; passing a
// temporary would leave a dangling reference. at(0) throws if there is no page.
const DiagramPage& page_of(const DiagramDocument& doc) { return doc.pages.at(0); }

// Ids are listed in storage order, not sorted, so comparing the list checks the order of the
// shapes too.
std::vector<uint64_t> shape_ids(const DiagramPage& p) {
    std::vector<uint64_t> ids;
    for (const auto& s : p.shapes) ids.push_back(s.id);
    return ids;
}
std::vector<uint64_t> connector_ids(const DiagramPage& p) {
    std::vector<uint64_t> ids;
    for (const auto& c : p.connectors) ids.push_back(c.id);
    return ids;
}

TEST(WizardPresets, DefaultInputIsTheBusinessFlowSample) {
    WizardInput in = default_wizard_input();
    EXPECT_EQ(in.title, "業務手順フロー図");
    EXPECT_EQ(in.lines,
              "受付・申請書の作成\n内容のチェック・確認\n上長による承認審査\nシステムへのデータ登録\n完了通知メールの送信");
    EXPECT_EQ(in.orientation, 0);
    EXPECT_EQ(in.step, 0);
    EXPECT_EQ(in.diagram_type, 0);
    EXPECT_EQ(in.color_scheme, 0);
}

// All fields start with values that differ from the preset, which shows that only title, lines and
// diagram_type are replaced, while orientation, step and color_scheme survive. The second call
// shows that a preset also overwrites the text of an earlier one.
TEST(WizardPresets, ApplyReplacesTextAndKeepsTheRest) {
    WizardInput in;
    in.title = "自分の題名";
    in.lines = "自分の行";
    in.orientation = 1;
    in.step = 2;
    in.color_scheme = 4;
    apply_wizard_preset(in, WizardDiagramType::Network);
    EXPECT_EQ(in.diagram_type, 2);
    EXPECT_EQ(in.title, "社内ネットワーク構成図");
    EXPECT_EQ(in.lines,
              "インターネット / クラウド環境\nファイアウォール & コアルーター\nWeb / アプリケーションサーバー\n"
              "社内ファイル・DBサーバー\nクライアントPC（営業部）\nクライアントPC（開発部）");
    EXPECT_EQ(in.orientation, 1);
    EXPECT_EQ(in.step, 2);
    EXPECT_EQ(in.color_scheme, 4);

    apply_wizard_preset(in, WizardDiagramType::DecisionFlow);
    EXPECT_EQ(in.title, "判断・分岐フロー図");
    EXPECT_EQ(in.lines, "設定ファイルは正常に読み込めたか？\n通常モードでメイン画面を起動\n初期設定ウィザードを自動起動\n"
                        "ユーザーの作業開始！");
}

TEST(WizardPreparation, DirtyLinesGiveTheSameDrawingAsCleanOnes) {
    const std::string clean = "一\n二\n三";
    // The variants cover CRLF endings, spaces and tabs around an item, blank lines, and the
    // full-width space U+3000, both beside text and alone on a line. A clean-up that trimmed only
    // ASCII blanks would fail on the third.
    const std::vector<std::string> dirty = {
        "一\r\n二\r\n三\r\n",
        "  一\t\n二  \n\n\n三\n",
        "\u3000一\u3000\n\r\n二\n \u3000 \n三\u3000",
    };
    // Whole documents are compared for each diagram type, so stray whitespace may not shift an id
    // or a position in any layout. Types added under the count are covered without a change here.
    for (int type = 0; type < kWizardDiagramTypeCount; ++type) {
        auto t = static_cast<WizardDiagramType>(type);
        DiagramDocument expected = generate_wizard_diagram(input_of(t, clean));
        for (const auto& lines : dirty) {
            EXPECT_EQ(generate_wizard_diagram(input_of(t, lines)), expected) << "type " << type << " lines " << lines;
        }
    }
}

// Text with nothing left after trimming counts as empty and is replaced by three numbered steps
// before the layout sees it. In the decision flow these fill the question, the Yes branch and the
// No branch; the end shape, lacking a fourth item, takes its own default text.
TEST(WizardPreparation, BlankInputFallsBackToThreeSteps) {
    for (std::string lines : {"", "  \n\u3000\n\r\n\t"}) {
        EXPECT_EQ(prepare_wizard_items(lines), (std::vector<std::string>{"ステップ 1", "ステップ 2", "ステップ 3"}));

        DiagramDocument flow = generate_wizard_diagram(input_of(WizardDiagramType::BusinessFlow, lines));
        const DiagramPage& p = page_of(flow);
        ASSERT_EQ(p.shapes.size(), 3u);
        EXPECT_EQ(p.shapes[0].kind, ShapeKind::Terminator);
        EXPECT_EQ(p.shapes[1].kind, ShapeKind::Process);
        EXPECT_EQ(p.shapes[2].kind, ShapeKind::Terminator);
        EXPECT_EQ(p.shapes[1].text, "ステップ 2");
        EXPECT_EQ(p.connectors.size(), 2u);

        DiagramDocument decision = generate_wizard_diagram(input_of(WizardDiagramType::DecisionFlow, lines));
        const DiagramPage& d = page_of(decision);
        ASSERT_EQ(d.shapes.size(), 5u);
        EXPECT_EQ(d.shapes[1].text, "ステップ 1");
        EXPECT_EQ(d.shapes[2].text, "ステップ 2");
        EXPECT_EQ(d.shapes[3].text, "ステップ 3");
        EXPECT_EQ(d.shapes[4].text, "処理完了");
    }
}

// Unlike the item lines, the title is not trimmed: the spaces around it reach both the page name
// and the document title, which gets .vsdx appended. An empty title is allowed and leaves just the
// extension. The document must hold one page, not a default page plus the generated one.
TEST(WizardPreparation, TitleIsUsedAsTypedAndTheDefaultPageIsReplaced) {
    WizardInput in = input_of(WizardDiagramType::BusinessFlow, "a");
    in.title = "";
    DiagramDocument doc = generate_wizard_diagram(in);
    EXPECT_EQ(doc.title, ".vsdx");
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].name, "");
    EXPECT_EQ(doc.pages[0].page_size, PageSize::A4Landscape);
    EXPECT_EQ(doc.active_page, 0u);

    in.title = " 題名 ";
    doc = generate_wizard_diagram(in);
    EXPECT_EQ(doc.title, " 題名 .vsdx");
    EXPECT_EQ(doc.pages[0].name, " 題名 ");
}

TEST(WizardBusinessFlow, SampleTakesIdsInCreationOrder) {
    DiagramDocument doc = generate_wizard_diagram(default_wizard_input());
    const DiagramPage& p = page_of(doc);
    // Each connector is created right after the shape it leads to: shapes 1 and 2, connector 3,
    // shape 4, connector 5, and so on. Five shapes and four connectors use ids 1 to 9, which
    // leaves next_id at 10.
    EXPECT_EQ(shape_ids(p), (std::vector<uint64_t>{1, 2, 4, 6, 8}));
    EXPECT_EQ(connector_ids(p), (std::vector<uint64_t>{3, 5, 7, 9}));
    EXPECT_EQ(doc.next_id, 10u);
    for (size_t i = 0; i < p.connectors.size(); ++i) {
        const auto& c = p.connectors[i];
        EXPECT_EQ(c.from_shape_id, p.shapes[i].id);
        EXPECT_EQ(c.to_shape_id, p.shapes[i + 1].id);
        EXPECT_EQ(c.from_port, PortSide::Bottom);
        EXPECT_EQ(c.to_port, PortSide::Top);
        EXPECT_EQ(c.routing, ConnectorRouting::Orthogonal);
        EXPECT_EQ(c.arrow, ArrowStyle::StandardEnd);
        EXPECT_EQ(c.label, "");
        EXPECT_EQ(c.stroke_width, 2.0f);
    }
    for (size_t i = 0; i < p.shapes.size(); ++i) {
        const auto& s = p.shapes[i];
        // Only the first and last of the five items are terminators, and these are 56 high instead
        // of 72.
        bool end = i == 0 || i == 4;
        EXPECT_EQ(s.kind, end ? ShapeKind::Terminator : ShapeKind::Process);
        EXPECT_EQ(s.height, end ? 56.0f : 72.0f);
        EXPECT_EQ(s.width, 140.0f);
        EXPECT_EQ(s.x, 460.0f);
        // The step of 115 is between top edges and ignores the height, so the gap after the first
        // shape is 59 (185 - 126) and after a process 43 (300 - 257).
        EXPECT_EQ(s.y, 70.0f + 115.0f * float(i));
        EXPECT_EQ(s.stroke_width, 2.0f);
        EXPECT_EQ(s.font_size, 14.0f);
        EXPECT_EQ(s.shadow, ShadowStyle::Dropped);
        EXPECT_EQ(s.dash, DashStyle::Solid);
    }
}

TEST(WizardBusinessFlow, HorizontalRunsLeftToRight) {
    WizardInput in = input_of(WizardDiagramType::BusinessFlow, "a\nb\nc");
    in.orientation = 1;
    const DiagramDocument doc = generate_wizard_diagram(in);
    const DiagramPage& p = page_of(doc);
    ASSERT_EQ(p.shapes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Shapes start at 70, 265 and 460. With a width of 140 the step of 195 leaves a gap of 55.
        // The top edge is 340 for each, whatever its height.
        EXPECT_EQ(p.shapes[i].x, 70.0f + 195.0f * float(i));
        EXPECT_EQ(p.shapes[i].y, 340.0f);
    }
    for (const auto& c : p.connectors) {
        EXPECT_EQ(c.from_port, PortSide::Right);
        EXPECT_EQ(c.to_port, PortSide::Left);
    }
}

// One line is the smallest input after clean-up, so loops over the remaining items must cope with
// none. Network is the exception in shape count: it always needs a firewall, so it adds one with a
// default text and links it to the cloud.
TEST(WizardLayouts, SingleItemGivesOnlyTheFirstShape) {
    struct Case {
        WizardDiagramType type;
        std::vector<ShapeKind> kinds;
        size_t connectors;
    };
    const std::vector<Case> cases = {
        {WizardDiagramType::BusinessFlow, {ShapeKind::Terminator}, 0},
        {WizardDiagramType::OrgChart, {ShapeKind::ClassNode}, 0},
        {WizardDiagramType::Network, {ShapeKind::Cloud, ShapeKind::Firewall}, 1},
        {WizardDiagramType::Brainstorm, {ShapeKind::Ellipse}, 0},
    };
    for (const auto& c : cases) {
        const DiagramDocument doc = generate_wizard_diagram(input_of(c.type, "唯一"));
        const DiagramPage& p = page_of(doc);
        ASSERT_EQ(p.shapes.size(), c.kinds.size());
        for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(p.shapes[i].kind, c.kinds[i]);
        EXPECT_EQ(p.shapes[0].text, "唯一");
        EXPECT_EQ(p.connectors.size(), c.connectors);
        // Every shape and connector uses one id, starting from 1. Network, with two shapes and one
        // connector, therefore ends at 1 + 2 + 1 = 4.
        EXPECT_EQ(doc.next_id, 1 + c.kinds.size() + c.connectors);
    }
    const DiagramDocument flow = generate_wizard_diagram(input_of(WizardDiagramType::BusinessFlow, "唯一"));
    EXPECT_EQ(page_of(flow).shapes[0].height, 56.0f);
    const DiagramDocument net = generate_wizard_diagram(input_of(WizardDiagramType::Network, "唯一"));
    EXPECT_EQ(page_of(net).shapes[1].text, "ファイアウォール / ルーター");
}

// The text ends with a newline, but the clean-up drops the empty rest, so n lines give exactly n
// items.
std::string numbered_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "項目" + std::to_string(i) + "\n";
    return s;
}

TEST(WizardLayouts, OrgChartSpacingShrinksThenHolds) {
    struct Case {
        int n;
        float first_child_x;
    };
    // n counts the root, so there are n - 1 children. The first child moves left by 110 for each
    // further child: 480 for one, 370 for two, 480 - 4 * 110 = 40 for five. Six would give -70,
    // but the start is held at -20, and stays there for nine.
    for (Case c : {Case{2, 480.0f}, Case{3, 370.0f}, Case{6, 40.0f}, Case{7, -20.0f}, Case{10, -20.0f}}) {
        const DiagramDocument doc = generate_wizard_diagram(input_of(WizardDiagramType::OrgChart, numbered_lines(c.n)));
        const DiagramPage& p = page_of(doc);
        ASSERT_EQ(p.shapes.size(), size_t(c.n)) << c.n;
        EXPECT_EQ(p.shapes[0].kind, ShapeKind::ClassNode);
        EXPECT_EQ(p.shapes[0].x, 470.0f);
        EXPECT_EQ(p.shapes[0].width, 180.0f);
        EXPECT_EQ(p.shapes[0].height, 76.0f);
        EXPECT_EQ(p.shapes[1].x, c.first_child_x) << c.n;
        // The step between children stays 220 even once the start is held, so further children
        // extend the row to the right: with n = 10 the last one is at -20 + 220 * 8 = 1740.
        EXPECT_EQ(p.shapes.back().x, c.first_child_x + 220.0f * float(c.n - 2)) << c.n;
        EXPECT_EQ(p.shapes[1].y, 280.0f);
        EXPECT_EQ(p.shapes[1].kind, ShapeKind::RoundedRect);
        for (const auto& con : p.connectors) {
            EXPECT_EQ(con.from_shape_id, p.shapes[0].id);
            EXPECT_EQ(con.from_port, PortSide::Bottom);
            EXPECT_EQ(con.to_port, PortSide::Top);
        }
    }
}

TEST(WizardLayouts, NetworkSpacingShrinksThenHolds) {
    struct Case {
        int n;
        float first_device_x;
    };
    // The first two items become cloud and firewall, so n - 2 devices share the row. The start is
    // 485 for one device and drops by 110 for each further one, reaching 45 for five. Six would
    // give -65, but the start is held at 5.
    for (Case c : {Case{3, 485.0f}, Case{4, 375.0f}, Case{7, 45.0f}, Case{8, 5.0f}, Case{12, 5.0f}}) {
        const DiagramDocument doc = generate_wizard_diagram(input_of(WizardDiagramType::Network, numbered_lines(c.n)));
        const DiagramPage& p = page_of(doc);
        ASSERT_EQ(p.shapes.size(), size_t(c.n)) << c.n;
        EXPECT_EQ(p.shapes[2].x, c.first_device_x) << c.n;
        EXPECT_EQ(p.shapes[2].y, 380.0f);
        ASSERT_EQ(p.connectors.size(), size_t(c.n - 1));
        // The cloud's connector comes right after the firewall, before any device.
        EXPECT_EQ(p.connectors[0].id, 3u);
        EXPECT_EQ(p.shapes[2].id, 4u);
        // Devices hang from the firewall, not from the cloud.
        EXPECT_EQ(p.connectors[1].from_shape_id, p.shapes[1].id);
    }
}

TEST(WizardLayouts, NetworkTellsServersFromClients) {
    // The text alone decides the kind, and the match is exact. A capital DB is enough to make a
    // server, while lower-case db does not count, nor does サーバ without its final long-vowel mark;
    // both become clients. Loosening the match would change existing drawings.
    const DiagramDocument doc = generate_wizard_diagram(input_of(
        WizardDiagramType::Network,
        "雲\n壁\n社内ファイル・DBサーバー\nWeb / アプリケーションサーバー\nクライアントPC（営業部）\n"
        "記録用db\n基幹DB\nサーバ"));
    const DiagramPage& p = page_of(doc);
    ASSERT_EQ(p.shapes.size(), 8u);
    const std::vector<ShapeKind> expected = {ShapeKind::Server, ShapeKind::Server, ShapeKind::PcClient,
                                             ShapeKind::PcClient, ShapeKind::Server, ShapeKind::PcClient};
    for (size_t i = 0; i < expected.size(); ++i) {
        // The offset of 2 skips the cloud and the firewall, whose kinds do not depend on their
        // text.
        const auto& s = p.shapes[i + 2];
        EXPECT_EQ(s.kind, expected[i]) << s.text;
        EXPECT_EQ(s.width, s.kind == ShapeKind::Server ? 110.0f : 140.0f);
        EXPECT_EQ(s.height, s.kind == ShapeKind::Server ? 96.0f : 72.0f);
    }
}

// A single spoke goes straight above the centre, so the connector leaves the centre's Top and
// enters the spoke's Bottom.
TEST(WizardLayouts, BrainstormTwoItemsPutsOneSpokeAbove) {
    const DiagramDocument doc = generate_wizard_diagram(input_of(WizardDiagramType::Brainstorm, "中心\n上"));
    const DiagramPage& p = page_of(doc);
    ASSERT_EQ(p.shapes.size(), 2u);
    EXPECT_EQ(p.shapes[0].kind, ShapeKind::Ellipse);
    EXPECT_NEAR(p.shapes[1].x, 480.0f, 1e-3f);
    EXPECT_NEAR(p.shapes[1].y, 130.0f, 1e-3f);
    ASSERT_EQ(p.connectors.size(), 1u);
    EXPECT_EQ(p.connectors[0].from_port, PortSide::Top);
    EXPECT_EQ(p.connectors[0].to_port, PortSide::Bottom);
    EXPECT_EQ(p.connectors[0].routing, ConnectorRouting::Curved);
}

TEST(WizardLayouts, DecisionFlowSample) {
    WizardInput in;
    apply_wizard_preset(in, WizardDiagramType::DecisionFlow);
    const DiagramDocument doc = generate_wizard_diagram(in);
    const DiagramPage& p = page_of(doc);
    EXPECT_EQ(shape_ids(p), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    // Here all five shapes are created before any connector, so they take ids 1 to 5 and the
    // connectors 6 to 10, unlike the alternating order of the business flow.
    EXPECT_EQ(connector_ids(p), (std::vector<uint64_t>{6, 7, 8, 9, 10}));
    EXPECT_EQ(doc.next_id, 11u);
    EXPECT_EQ(p.shapes[0].text, "開始");
    EXPECT_EQ(p.shapes[1].kind, ShapeKind::Decision);
    EXPECT_EQ(p.shapes[1].width, 180.0f);
    EXPECT_EQ(p.shapes[4].text, "ユーザーの作業開始！");
    struct Link {
        uint64_t from;
        PortSide fp;
        uint64_t to;
        PortSide tp;
        const char* label;
    };
    // The question, shape 2, branches left for Yes and right for No. The branches meet again at
    // shape 5, each entering from its own side, and only the two branching links carry a label.
    const Link links[] = {{1, PortSide::Bottom, 2, PortSide::Top, ""},
                          {2, PortSide::Left, 3, PortSide::Top, "Yes"},
                          {2, PortSide::Right, 4, PortSide::Top, "No"},
                          {3, PortSide::Bottom, 5, PortSide::Left, ""},
                          {4, PortSide::Bottom, 5, PortSide::Right, ""}};
    for (size_t i = 0; i < 5; ++i) {
        const auto& c = p.connectors[i];
        EXPECT_EQ(c.from_shape_id, links[i].from);
        EXPECT_EQ(c.from_port, links[i].fp);
        EXPECT_EQ(c.to_shape_id, links[i].to);
        EXPECT_EQ(c.to_port, links[i].tp);
        EXPECT_EQ(c.label, links[i].label);
        EXPECT_EQ(c.routing, ConnectorRouting::Orthogonal);
    }
}

// Items are assigned by position: question, Yes, No, end. Each missing one falls back separately,
// so with two items the Yes text is the user's while No and the end keep their defaults. A fifth
// item is dropped without adding a shape.
TEST(WizardLayouts, DecisionFlowFallbacksByItemCount) {
    struct Case {
        std::string lines;
        const char* yes;
        const char* no;
        const char* end;
    };
    const std::vector<Case> cases = {
        {"問", "Yes: 承認・通常処理へ進む", "No: 再確認・修正を行う", "処理完了"},
        {"問\n是", "是", "No: 再確認・修正を行う", "処理完了"},
        {"問\n是\n否", "是", "否", "処理完了"},
        {"問\n是\n否\n終\n余分", "是", "否", "終"},
    };
    for (const auto& c : cases) {
        const DiagramDocument doc = generate_wizard_diagram(input_of(WizardDiagramType::DecisionFlow, c.lines));
        const DiagramPage& p = page_of(doc);
        ASSERT_EQ(p.shapes.size(), 5u);
        EXPECT_EQ(p.shapes[1].text, "問");
        EXPECT_EQ(p.shapes[2].text, c.yes);
        EXPECT_EQ(p.shapes[3].text, c.no);
        EXPECT_EQ(p.shapes[4].text, c.end);
        EXPECT_EQ(p.connectors.size(), 5u);
    }
}

// Each check takes a different scheme and a different role, so a shifted row or two swapped
// columns in the table would show up.
TEST(WizardColors, TableIsStoredRoleByRole) {
    EXPECT_EQ(wizard_scheme_color(WizardColorScheme::CorporateBlue, WizardColorRole::Text), hex(0x14263D));
    EXPECT_EQ(wizard_scheme_color(WizardColorScheme::WarmSunset, WizardColorRole::AccentStroke), hex(0xB84314));
    EXPECT_EQ(wizard_scheme_color(WizardColorScheme::ModernMonochrome, WizardColorRole::AccentText), hex(0x090D16));
    EXPECT_EQ(wizard_scheme_color(WizardColorScheme::SakuraPastel, WizardColorRole::Fill), hex(0xFFEBF2));
    EXPECT_EQ(wizard_scheme_color(WizardColorScheme::EmeraldGreen, WizardColorRole::Stroke), hex(0x1A7F56));
}

TEST(WizardColors, PassColoursByKind) {
    DiagramPage page;
    // The order matters to the index ranges below: 0 to 3 take the accent colours, 4 is the
    // text-only shape, and 5 and 6 take the ordinary ones.
    for (ShapeKind k : {ShapeKind::Diamond, ShapeKind::StarBadge, ShapeKind::Decision, ShapeKind::Terminator,
                        ShapeKind::TextOnly, ShapeKind::Rectangle, ShapeKind::Server})
        page.shapes.push_back(new_shape(page.shapes.size() + 1, k, 0, 0, "x"));
    page.connectors.resize(2);
    // This has to be a copy taken before the pass: a reference would see the recoloured shape and
    // make the checks on fill and stroke meaningless.
    const DiagramShape text_only = page.shapes[4];

    apply_color_scheme(page, WizardColorScheme::ModernMonochrome);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page.shapes[i].fill_color, hex(0xE2E8F0));
        EXPECT_EQ(page.shapes[i].stroke_color, hex(0x1E293B));
        EXPECT_EQ(page.shapes[i].text_color, hex(0x090D16));
    }
    // A text-only shape gets the ordinary text colour but keeps its fill and stroke.
    EXPECT_EQ(page.shapes[4].fill_color, text_only.fill_color);
    EXPECT_EQ(page.shapes[4].stroke_color, text_only.stroke_color);
    EXPECT_EQ(page.shapes[4].text_color, hex(0x0F172A));
    for (size_t i = 5; i < 7; ++i) {
        EXPECT_EQ(page.shapes[i].fill_color, hex(0xF1F5F9));
        EXPECT_EQ(page.shapes[i].stroke_color, hex(0x334155));
        EXPECT_EQ(page.shapes[i].text_color, hex(0x0F172A));
    }
    for (const auto& c : page.connectors) EXPECT_EQ(c.stroke_color, hex(0x334155));
}

TEST(WizardColors, GeneratorUsesTheChosenScheme) {
    WizardInput in = default_wizard_input();
    in.color_scheme = static_cast<uint8_t>(WizardColorScheme::WarmSunset);
    const DiagramDocument doc = generate_wizard_diagram(in);
    const DiagramPage& p = page_of(doc);
    EXPECT_EQ(p.shapes[0].fill_color, hex(0xFFE0C2));  // Terminator: accent
    EXPECT_EQ(p.shapes[1].fill_color, hex(0xFFF1E6));  // Process: ordinary
    EXPECT_EQ(p.shapes[1].stroke_color, hex(0xD95D24));
    // Connectors take the ordinary stroke, even when they start or end at an accented terminator.
    for (const auto& c : p.connectors) EXPECT_EQ(c.stroke_color, hex(0xD95D24));
}

// Both fields are plain bytes, so they can hold numbers that match no enumerator. Type 200 must
// still give one shape for each of the five sample lines, and scheme 99 must still give the second
// shape the fill 0xE8F1FC.
TEST(WizardInputGuard, NumbersOutsideTheEnumerationsDoNotBreakTheGenerator) {
    WizardInput in = default_wizard_input();
    in.diagram_type = 200;
    in.color_scheme = 99;
    const DiagramDocument doc = generate_wizard_diagram(in);
    const DiagramPage& p = page_of(doc);
    EXPECT_EQ(p.shapes.size(), 5u);
    EXPECT_EQ(p.shapes[1].fill_color, hex(0xE8F1FC));
}

}  // namespace
}  // namespace tolvane
