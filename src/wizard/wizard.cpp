/*
 * Turns the wizard's text and choices into a finished one-page drawing. The typed lines become a
 * list of items, the diagram type picks one layout function, and that function places shapes at
 * fixed coordinates through Builder, which takes ids from the drawing's own counter. Layouts leave
 * colours alone; one pass at the end colours the whole page by shape kind. The layouts read
 * items[0] without a check, so they depend on prepare_wizard_items never returning an empty list.
 * Type and scheme numbers out of range fall back to entry 0.
 */
#include "wizard/wizard.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tolvane {
namespace {

// Splits 0xRRGGBB into bytes, the casts dropping the higher bits: 0x285EA8 gives 40, 94, 168.
// Alpha is fixed at opaque.
constexpr ColorRgba rgb(uint32_t v) { return ColorRgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255}; }

// Role by role: entry 5 * role + scheme.
constexpr std::array<ColorRgba, 30> kSchemeColors{{
    // text
    rgb(0x14263D), rgb(0x0E3624), rgb(0x421B08), rgb(0x4A152D), rgb(0x0F172A),
    // stroke
    rgb(0x285EA8), rgb(0x1A7F56), rgb(0xD95D24), rgb(0xD64B8A), rgb(0x334155),
    // fill
    rgb(0xE8F1FC), rgb(0xE3F8EE), rgb(0xFFF1E6), rgb(0xFFEBF2), rgb(0xF1F5F9),
    // accent fill
    rgb(0xD0E4FF), rgb(0xC6F2DC), rgb(0xFFE0C2), rgb(0xFFD6E6), rgb(0xE2E8F0),
    // accent stroke
    rgb(0x19478A), rgb(0x126643), rgb(0xB84314), rgb(0xB83270), rgb(0x1E293B),
    // accent text
    rgb(0x0E2240), rgb(0x082B1C), rgb(0x381304), rgb(0x3D0F24), rgb(0x090D16),
}};

struct Preset {
    const char* title;
    std::array<const char*, 6> lines;  // unused tail entries are null
};

// Indexed by the number of WizardDiagramType, so the order must match the enumeration. The order
// of lines matters too: the first becomes the root, cloud, centre or question of its layout, and
// the decision flow reads question, yes, no, end.
const std::array<Preset, kWizardDiagramTypeCount> kPresets{{
    {"業務手順フロー図",
     {"受付・申請書の作成", "内容のチェック・確認", "上長による承認審査", "システムへのデータ登録",
      "完了通知メールの送信", nullptr}},
    {"プロジェクト組織体制図",
     {"プロジェクト統括リーダー", "企画・デザインチーム", "フロントエンド開発チーム",
      "バックエンド・インフラチーム", "品質管理・サポートチーム", nullptr}},
    {"社内ネットワーク構成図",
     {"インターネット / クラウド環境", "ファイアウォール & コアルーター", "Web / アプリケーションサーバー",
      "社内ファイル・DBサーバー", "クライアントPC（営業部）", "クライアントPC（開発部）"}},
    {"企画ブレインストーミング",
     {"新サービス企画アイデア", "ターゲット層の明確化", "SNSプロモーション戦略", "スマホアプリのUI改善",
      "初期コストとスケジュール", "サポート体制の構築"}},
    {"判断・分岐フロー図",
     {"設定ファイルは正常に読み込めたか？", "通常モードでメイン画面を起動", "初期設定ウィザードを自動起動",
      "ユーザーの作業開始！", nullptr, nullptr}},
}};

// Numbers outside the enumeration (never produced by the window) fall back to
// the first entry rather than index past a table.
size_t type_index(WizardDiagramType type) {
    size_t i = static_cast<size_t>(type);
    return i < kPresets.size() ? i : 0;
}

// Of these kinds the layouts here place only Decision and Terminator; the other two matter when
// the scheme is applied to other pages.
bool is_accent_kind(ShapeKind kind) {
    return kind == ShapeKind::Diamond || kind == ShapeKind::StarBadge || kind == ShapeKind::Decision ||
           kind == ShapeKind::Terminator;
}

// Appends shapes and connectors to one page, taking ids from the drawing.
class Builder {
public:
    Builder(DiagramDocument& doc, DiagramPage& page) : doc_(doc), page_(page) {}

    // Returns the id and not a reference, because a later push_back may move the page's shapes in
    // memory.
    uint64_t shape(ShapeKind kind, float x, float y, float w, float h, const std::string& text) {
        DiagramShape s = new_shape(doc_.next_id++, kind, x, y, text);
        s.width = w;
        s.height = h;
        page_.shapes.push_back(std::move(s));
        return page_.shapes.back().id;
    }

    // Shapes and connectors draw on the same id counter, so no two items of the page share an id.
    // The shape ids passed in are not checked.
    void connect(uint64_t from, PortSide from_port, uint64_t to, PortSide to_port, std::string label = {},
                 ConnectorRouting routing = ConnectorRouting::Orthogonal) {
        DiagramConnector c = new_connector(doc_.next_id++, from, from_port, to, to_port);
        c.label = std::move(label);
        c.routing = routing;  // the colour comes with the scheme
        page_.connectors.push_back(std::move(c));
    }

private:
    DiagramDocument& doc_;
    DiagramPage& page_;
};

// One straight chain, each item joined to the one before. Item 2 sits at y = 70 + 115 * 2 = 300
// going down, or at x = 70 + 195 * 2 = 460 going right. Any orientation other than 0 runs left to
// right.
void layout_business_flow(Builder& b, const std::vector<std::string>& items, uint8_t orientation) {
    const size_t n = items.size();
    uint64_t previous = 0;
    for (size_t i = 0; i < n; ++i) {
        // A single item is both first and last: one terminator and no connector.
        const bool end = i == 0 || i == n - 1;
        const float fi = static_cast<float>(i);
        const float x = orientation == 0 ? 460.0f : 70.0f + 195.0f * fi;
        const float y = orientation == 0 ? 70.0f + 115.0f * fi : 340.0f;
        const uint64_t id = b.shape(end ? ShapeKind::Terminator : ShapeKind::Process, x, y, 140.0f,
                                    end ? 56.0f : 72.0f, items[i]);
        if (i >= 1) {
            if (orientation == 0)
                b.connect(previous, PortSide::Bottom, id, PortSide::Top);
            else
                b.connect(previous, PortSide::Right, id, PortSide::Left);
        }
        previous = id;
    }
}

void layout_org_chart(Builder& b, const std::vector<std::string>& items) {
    const long n = static_cast<long>(items.size());
    const uint64_t root = b.shape(ShapeKind::ClassNode, 470.0f, 80.0f, 180.0f, 76.0f, items[0]);
    // Each further child moves the row's start left by 110, half the 220 spacing, so the row stays
    // centred. Five items give s = 560 - 330 = 230 and children at x = 150, 370, 590 and 810. From
    // seven items on s stays at 60 and the row grows only to the right. The signed type keeps n -
    // 2 from wrapping for one item.
    const float s = static_cast<float>(std::max(560L - 110L * std::max(n - 2, 0L), 60L));
    for (size_t i = 1; i < items.size(); ++i) {
        const float j = static_cast<float>(i - 1);
        const uint64_t id = b.shape(ShapeKind::RoundedRect, 220.0f * j + s - 80.0f, 280.0f, 140.0f, 72.0f, items[i]);
        b.connect(root, PortSide::Bottom, id, PortSide::Top);
    }
}

void layout_network(Builder& b, const std::vector<std::string>& items) {
    const long n = static_cast<long>(items.size());
    const uint64_t cloud = b.shape(ShapeKind::Cloud, 470.0f, 50.0f, 160.0f, 96.0f, items[0]);
    // The firewall is drawn even when only the cloud was named; the devices below need it as their
    // parent.
    const uint64_t firewall = b.shape(ShapeKind::Firewall, 480.0f, 200.0f, 140.0f, 72.0f,
                                      n == 1 ? std::string("ファイアウォール / ルーター") : items[1]);
    b.connect(cloud, PortSide::Bottom, firewall, PortSide::Top);
    // The same centring as in the organisation chart, counting from the third item: six items give
    // s = 550 - 330 = 220 and a first device at x = 155. The lower bound of 70 takes over from
    // eight items.
    const float s = static_cast<float>(std::max(550L - 110L * std::max(n - 3, 0L), 70L));
    for (size_t i = 2; i < items.size(); ++i) {
        const float x = 220.0f * static_cast<float>(i - 2) + s - 65.0f;
        const std::string& text = items[i];
        // The item's wording alone picks the shape. In the preset, both lines naming a server
        // become Server and the two client lines become PcClient. The match on "DB" is
        // case-sensitive.
        const bool server = text.find("サーバー") != std::string::npos || text.find("DB") != std::string::npos;
        const uint64_t id = server ? b.shape(ShapeKind::Server, x, 380.0f, 110.0f, 96.0f, text)
                                   : b.shape(ShapeKind::PcClient, x, 380.0f, 140.0f, 72.0f, text);
        b.connect(firewall, PortSide::Bottom, id, PortSide::Top);
    }
}

void layout_brainstorm(Builder& b, const std::vector<std::string>& items) {
    const uint64_t centre = b.shape(ShapeKind::Ellipse, 480.0f, 340.0f, 170.0f, 90.0f, items[0]);
    // The value 1 avoids a zero divisor when there is no spoke to place.
    const float d = items.size() == 1 ? 1.0f : static_cast<float>(items.size() - 1);
    for (size_t i = 1; i < items.size(); ++i) {
        const float j = static_cast<float>(i - 1);
        // Spokes are spread evenly over a full turn, starting straight up at minus a quarter turn:
        // the first lands at x = 480, y = 340 - 210 = 130. As y grows downwards, they follow
        // clockwise.
        const float a = j * 6.2831855f / d - 1.5707964f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        const uint64_t spoke = b.shape(ShapeKind::RoundedRect, 480.0f + 310.0f * c, 340.0f + 210.0f * s, 140.0f,
                                       72.0f, items[i]);
        // Side ports are used unless the spoke lies within about 20 degrees of the vertical; there
        // the sign of s decides, and the initial Bottom to Top pair serves spokes below. With five
        // spokes the first leaves from the top, the next two from the right and the last two from
        // the left.
        PortSide from = PortSide::Bottom, to = PortSide::Top;
        if (c > 0.35f) {
            from = PortSide::Right, to = PortSide::Left;
        } else if (c < -0.35f) {
            from = PortSide::Left, to = PortSide::Right;
        } else if (s < 0.0f) {
            from = PortSide::Top, to = PortSide::Bottom;
        }
        b.connect(centre, from, spoke, to, {}, ConnectorRouting::Curved);
    }
}

// Draws five shapes and five connectors whatever the number of items. Missing answers get fixed
// texts, and items after the fourth are not drawn.
void layout_decision_flow(Builder& b, const std::vector<std::string>& items) {
    const size_t n = items.size();
    const uint64_t start = b.shape(ShapeKind::Terminator, 470.0f, 60.0f, 140.0f, 56.0f, "開始");
    const uint64_t question = b.shape(ShapeKind::Decision, 450.0f, 180.0f, 180.0f, 96.0f, items[0]);
    const uint64_t yes = b.shape(ShapeKind::Process, 230.0f, 350.0f, 140.0f, 72.0f,
                                 n >= 2 ? items[1] : std::string("Yes: 承認・通常処理へ進む"));
    const uint64_t no = b.shape(ShapeKind::Process, 690.0f, 350.0f, 140.0f, 72.0f,
                                n >= 3 ? items[2] : std::string("No: 再確認・修正を行う"));
    const uint64_t end = b.shape(ShapeKind::Terminator, 470.0f, 510.0f, 140.0f, 56.0f,
                                 n >= 4 ? items[3] : std::string("処理完了"));
    b.connect(start, PortSide::Bottom, question, PortSide::Top);
    b.connect(question, PortSide::Left, yes, PortSide::Top, "Yes");
    b.connect(question, PortSide::Right, no, PortSide::Top, "No");
    b.connect(yes, PortSide::Bottom, end, PortSide::Left);
    b.connect(no, PortSide::Bottom, end, PortSide::Right);
}

}  // namespace

WizardInput default_wizard_input() {
    WizardInput in;
    apply_wizard_preset(in, WizardDiagramType::BusinessFlow);
    return in;
}

void apply_wizard_preset(WizardInput& input, WizardDiagramType type) {
    const size_t i = type_index(type);
    // Stores the corrected number, so an unknown type such as 9 is kept as 0 and agrees with the
    // title and lines.
    input.diagram_type = static_cast<uint8_t>(i);
    input.title = kPresets[i].title;
    input.lines = wizard_sample_lines(type);
}

// The view points into a string literal, so it stays valid for the whole run.
std::string_view wizard_preset_title(WizardDiagramType type) { return kPresets[type_index(type)].title; }

std::string wizard_sample_lines(WizardDiagramType type) {
    std::string out;
    for (const char* line : kPresets[type_index(type)].lines) {
        // The first null ends the list; a text placed after one would not be read.
        if (!line) break;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

std::vector<std::string> prepare_wizard_items(std::string_view lines) {
    std::vector<std::string> items;
    size_t pos = 0;
    // The bound includes lines.size(), so empty text and a final line break still get one last,
    // empty piece, which is dropped. For "a\n" pos runs 0, 2, 3 and the result is just "a".
    while (pos <= lines.size()) {
        size_t br = lines.find('\n', pos);
        if (br == std::string_view::npos) br = lines.size();
        std::string_view item = trim_unicode_space(lines.substr(pos, br - pos));
        if (!item.empty()) items.emplace_back(item);
        pos = br + 1;
    }
    if (items.empty()) items = {"ステップ 1", "ステップ 2", "ステップ 3"};
    return items;
}

ColorRgba wizard_scheme_color(WizardColorScheme scheme, WizardColorRole role) {
    size_t s = static_cast<size_t>(scheme);
    size_t r = static_cast<size_t>(role);
    if (s >= static_cast<size_t>(kWizardColorSchemeCount)) s = 0;
    if (r > static_cast<size_t>(WizardColorRole::AccentText)) r = 0;
    // Scheme 2 with role 3 reads entry 5 * 3 + 2 = 17, the accent fill 0xFFE0C2. An unknown role
    // was turned into Text above, so the index stays within 0-29.
    return kSchemeColors[5 * r + s];
}

// The result depends only on kind and scheme, so a second call with another scheme replaces the
// colours set by the first.
void apply_color_scheme(DiagramPage& page, WizardColorScheme scheme) {
    auto color = [scheme](WizardColorRole role) { return wizard_scheme_color(scheme, role); };
    for (DiagramShape& shape : page.shapes) {
        if (is_accent_kind(shape.kind)) {
            shape.fill_color = color(WizardColorRole::AccentFill);
            shape.stroke_color = color(WizardColorRole::AccentStroke);
            shape.text_color = color(WizardColorRole::AccentText);
        } else if (shape.kind == ShapeKind::TextOnly) {
            shape.text_color = color(WizardColorRole::Text);
        } else {
            shape.fill_color = color(WizardColorRole::Fill);
            shape.stroke_color = color(WizardColorRole::Stroke);
            shape.text_color = color(WizardColorRole::Text);
        }
    }
    for (DiagramConnector& c : page.connectors) c.stroke_color = color(WizardColorRole::Stroke);
}

DiagramDocument generate_wizard_diagram(const WizardInput& input) {
    DiagramDocument doc = new_document();
    doc.title = input.title + ".vsdx";
    const std::vector<std::string> items = prepare_wizard_items(input.lines);

    // Filled as a local object and moved into the drawing once the layout is done; Builder refers
    // to it until then.
    DiagramPage page;
    page.name = input.title;
    page.page_size = PageSize::A4Landscape;

    Builder b(doc, page);
    switch (static_cast<WizardDiagramType>(input.diagram_type)) {
    case WizardDiagramType::OrgChart: layout_org_chart(b, items); break;
    case WizardDiagramType::Network: layout_network(b, items); break;
    case WizardDiagramType::Brainstorm: layout_brainstorm(b, items); break;
    case WizardDiagramType::DecisionFlow: layout_decision_flow(b, items); break;
    case WizardDiagramType::BusinessFlow:
    // An unknown type number is drawn as a business flow, matching the fallback used for the
    // presets.
    default: layout_business_flow(b, items, input.orientation); break;
    }

    // Drops whatever pages new_document supplied, so the generated page is the only one and index
    // 0 is valid.
    doc.pages.clear();
    doc.pages.push_back(std::move(page));
    doc.active_page = 0;
    apply_color_scheme(doc.pages[0], static_cast<WizardColorScheme>(input.color_scheme));
    return doc;
}

}  // namespace tolvane
