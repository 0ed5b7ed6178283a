#include "wizard/templates.h"

#include <array>
#include <string>
#include <vector>

#include "wizard/wizard.h"

namespace tolvane {
namespace {

constexpr std::array<std::string_view, kTemplateCount> kTemplateNames{
    "1. 基本業務フローチャート",     "2. ネットワーク・クラウド構成図", "3. 会社・プロジェクト組織図",
    "4. Webシステム3層アーキテクチャ", "5. アイデア整理・マインドマップ", "6. トラブル解決 Yes/No チャート",
};

struct ShapeRow {
    ShapeKind kind;
    float x, y, width, height;
    const char* text;
};

// Shapes are referred to by their 1-based position in the shape list, which is
// also their id.
struct ConnectorRow {
    uint64_t from;
    PortSide from_port;
    uint64_t to;
    PortSide to_port;
    const char* label;
};

struct FixedTemplate {
    const char* title;
    const char* page_name;
    ArrowStyle arrow;
    std::vector<ShapeRow> shapes;
    std::vector<ConnectorRow> connectors;
};

using K = ShapeKind;
using P = PortSide;

const FixedTemplate& fixed_template(std::size_t index) {
    static const std::array<FixedTemplate, 4> kFixed{{
        {"基本業務フローチャート.vsdx",
         "業務フロー",
         ArrowStyle::StandardEnd,
         {
             {K::Terminator, 450, 50, 140, 56, "業務開始"},
             {K::DataIo, 450, 155, 140, 72, "申請データの受付"},
             {K::Decision, 435, 275, 170, 92, "承認基準を\n満たしているか？"},
             {K::Document, 720, 285, 140, 72, "差し戻し・修正依頼"},
             {K::Database, 460, 420, 120, 92, "基幹DBへ本登録"},
             {K::Terminator, 450, 560, 140, 56, "手続き完了"},
         },
         {
             {1, P::Bottom, 2, P::Top, ""},
             {2, P::Bottom, 3, P::Top, ""},
             {3, P::Bottom, 5, P::Top, "OK (承認)"},
             {3, P::Right, 4, P::Left, "NG (不備あり)"},
             {4, P::Top, 2, P::Right, "再提出"},
             {5, P::Bottom, 6, P::Top, ""},
         }},
        {"ネットワーク構成図.vsdx",
         "NW構成図",
         ArrowStyle::StandardEnd,
         {
             {K::Cloud, 470, 45, 160, 96, "インターネット (WAN)"},
             {K::Firewall, 480, 185, 140, 72, "次世代ファイアウォール"},
             {K::Router, 480, 310, 140, 72, "コアL3スイッチ / ルーター"},
             {K::Server, 160, 470, 110, 96, "社内APサーバー"},
             {K::Database, 370, 470, 120, 92, "ストレージ・DB"},
             {K::PcClient, 600, 470, 140, 72, "開発部門PC群"},
             {K::PcClient, 820, 470, 140, 72, "オフィス端末群"},
         },
         {
             {1, P::Bottom, 2, P::Top, "光回線 10Gbps"},
             {2, P::Bottom, 3, P::Top, "DMZ / 監視"},
             {3, P::Bottom, 4, P::Top, "VLAN 10"},
             {3, P::Bottom, 5, P::Top, "VLAN 20"},
             {3, P::Bottom, 6, P::Top, "VLAN 30"},
             {3, P::Bottom, 7, P::Top, "VLAN 40"},
         }},
        {"組織体制図.vsdx",
         "組織図",
         ArrowStyle::StandardEnd,
         {
             {K::ClassNode, 470, 50, 160, 96, "代表取締役 / 統括責任者"},
             {K::ClassNode, 170, 220, 160, 96, "プロダクト開発本部"},
             {K::ClassNode, 470, 220, 160, 96, "マーケティング・営業部"},
             {K::ClassNode, 770, 220, 160, 96, "品質保証・CSサポート部"},
             {K::RoundedRect, 70, 410, 140, 72, "コアエンジン開発課"},
             {K::RoundedRect, 260, 410, 140, 72, "UI/UXデザイン課"},
             {K::RoundedRect, 480, 410, 140, 72, "法人ソリューション課"},
         },
         {
             {1, P::Bottom, 2, P::Top, ""},
             {1, P::Bottom, 3, P::Top, ""},
             {1, P::Bottom, 4, P::Top, ""},
             {2, P::Bottom, 5, P::Top, ""},
             {2, P::Bottom, 6, P::Top, ""},
             {3, P::Bottom, 7, P::Top, ""},
         }},
        {"Webシステム3層構成図.vsdx",
         "システム構成",
         ArrowStyle::BothEnds,
         {
             {K::UserActor, 80, 290, 96, 100, "エンドユーザー\n(ブラウザ/スマホ)"},
             {K::Cloud, 290, 290, 160, 96, "CDN / ロードバランサー"},
             {K::ComponentBox, 560, 180, 140, 72, "APIサーバー #1\n(Node.js / Express)"},
             {K::ComponentBox, 560, 390, 140, 72, "APIサーバー #2\n(ワーカー処理)"},
             {K::Database, 860, 180, 120, 92, "プライマリDB\n(PostgreSQL)"},
             {K::Server, 860, 390, 110, 96, "高速キャッシュ\n(Redis Cluster)"},
         },
         {
             {1, P::Right, 2, P::Left, "HTTPS"},
             {2, P::Right, 3, P::Left, "振り分け"},
             {2, P::Right, 4, P::Left, "振り分け"},
             {3, P::Right, 5, P::Left, "SQL Read/Write"},
             {4, P::Right, 6, P::Left, "Pub/Sub"},
         }},
    }};
    return kFixed[index];
}

DiagramDocument build_fixed(const FixedTemplate& t) {
    DiagramDocument doc = new_document();
    doc.title = t.title;
    DiagramPage& page = current_page_mut(doc);
    page.name = t.page_name;
    page.page_size = PageSize::A4Landscape;

    std::vector<uint64_t> ids;
    for (const ShapeRow& row : t.shapes) {
        DiagramShape s = new_shape(doc.next_id++, row.kind, row.x, row.y, row.text);
        s.width = row.width;
        s.height = row.height;
        ids.push_back(s.id);
        page.shapes.push_back(std::move(s));
    }
    for (const ConnectorRow& row : t.connectors) {
        DiagramConnector c =
            new_connector(doc.next_id++, ids[row.from - 1], row.from_port, ids[row.to - 1], row.to_port);
        c.label = row.label;
        c.arrow = t.arrow;
        page.connectors.push_back(std::move(c));
    }
    return doc;
}

DiagramDocument build_generated(WizardDiagramType type, WizardColorScheme scheme) {
    WizardInput input;
    input.orientation = 0;
    input.step = 0;
    input.color_scheme = static_cast<uint8_t>(scheme);
    apply_wizard_preset(input, type);
    return generate_wizard_diagram(input);
}

}  // namespace

std::string_view template_name(std::size_t index) {
    return index < kTemplateNames.size() ? kTemplateNames[index] : std::string_view{};
}

Result<DiagramDocument> build_template(std::size_t index) {
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3: return Result<DiagramDocument>::ok(build_fixed(fixed_template(index)));
    case 4:
        return Result<DiagramDocument>::ok(
            build_generated(WizardDiagramType::Brainstorm, WizardColorScheme::SakuraPastel));
    case 5:
        return Result<DiagramDocument>::ok(
            build_generated(WizardDiagramType::DecisionFlow, WizardColorScheme::EmeraldGreen));
    default:
        return Result<DiagramDocument>::fail("テンプレート番号 " + std::to_string(index) + " は存在しません。");
    }
}

}  // namespace tolvane
