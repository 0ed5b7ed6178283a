/*
 * Draws the body of a window with two sides, a three-step form that fills in app.wizard and a
 * gallery of ready templates. Page, side and typed text live in EditorApp, and the functions draw
 * from that state and write clicks straight back to it. Nothing is built here: picking a template
 * or finishing the form hands a PendingAction to app.request_action. Framed blocks are drawn
 * through a small helper that must be closed by hand, since its frame can only be sized once the
 * content is drawn.
 */
#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/editor_app.h"
#include "app/gui/fonts.h"
#include "app/gui/layout.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"
#include "wizard/templates.h"
#include "wizard/wizard.h"

namespace tolvane {
namespace {

constexpr float kCardMargin = 6.0f;
constexpr float kCardRounding = 4.0f;
// The upper bound of a std::clamp whose lower bound is three frame heights, so it must not drop
// below that. With frames 25 high, 900 of free height gives 380, 200 gives 200 and 40 gives 75.
constexpr float kGalleryMaxHeight = 380.0f;
constexpr ImU32 kTagColor = IM_COL32(0x2B, 0x57, 0x9A, 0xFF);

struct TypeChoice {
    const char* label;
    const char* description;
};
// Indexed by the WizardDiagramType value, so the order here must follow that enum, and there must
// be an entry for each value below kWizardDiagramTypeCount.
constexpr TypeChoice kTypes[] = {
    {"手順・業務フロー（順番に進む図）",
     "作業手順や業務の流れを1行ずつ書くだけで、自動的に開始・処理・矢印を並べて作図します。"},
    {"組織図・階層ツリー（親から子へ広がる図）",
     "1行目をトップ（リーダー）、2行目以降をメンバーや部署としてきれいな階層ツリーを作ります。"},
    {"ネットワーク・機器構成（クラウドと機器を結ぶ図）",
     "1行目をクラウド/上位回線、2行目をゲートウェイ、3行目以降をサーバーやPCとして配置します。"},
    {"マインドマップ（中心テーマから周囲に広げる図）",
     "1行目のメインテーマを中央に置き、2行目以降のアイデアをぐるっと周囲に配置して線で結びます。"},
    {"Yes / No 分岐チャート（判断と結果の図）",
     "1行目に確認事項（条件）、2行目にYesの場合、3行目にNoの場合、4行目に最終完了を配置します。"},
};

// The position in this list is what gets stored in WizardInput::color_scheme, so reordering names
// changes which scheme a choice means.
constexpr const char* kSchemeNames[] = {
    "Visio コーポレートブルー", "エメラルドグリーン", "ウォームサンセット", "ぺるねんサクラパステル", "モダンモノクローム",
};

struct GalleryCard {
    const char* tag;
    const char* description;
};
// Runs parallel to the templates: entry i is shown beside template_name(i), and i is also the
// number sent in the request. A new template needs an entry at the same position.
constexpr GalleryCard kGallery[] = {
    {"人気No.1・初心者おすすめ", "開始から処理・承認分岐・差し戻し・完了までを表現する定番フロー"},
    {"IT・インフラ向け", "インターネット・FW・ルーター・サーバー・PC端末の接続構成図"},
    {"ビジネス・体制図", "部門長から各チーム・担当者へと枝分かれする階層ツリー図"},
    {"開発・設計向け", "クライアント・APサーバー・DB・外部クラウドの連携構成図"},
    {"企画・ブレインストーミング", "中心テーマから放射状にアイデアやタスクを広げる発想マップ"},
    {"マニュアル・手順書", "質問に対するYes/Noの分岐で原因と対策を導く診断チャート"},
};

// A framed group as wide as the space left; its content is drawn between begin and end.
class Card {
public:
    // The corner and width are taken before the cursor moves in by the margin. The wrap position
    // is window-local, hence GetCursorPos rather than the screen position: with a width of 400 the
    // cursor sits 6 in and the text wraps at 6 + 400 - 12 = 394, leaving 6 on the right.
    Card() : start_(ImGui::GetCursorScreenPos()), width_(ImGui::GetContentRegionAvail().x) {
        ImGui::SetCursorScreenPos(ImVec2(start_.x + kCardMargin, start_.y + kCardMargin));
        ImGui::BeginGroup();
        ImGui::PushTextWrapPos(ImGui::GetCursorPos().x + width_ - 2.0f * kCardMargin);
    }
    // Right edge of the card's content, in screen points.
    float content_right() const { return start_.x + width_ - kCardMargin; }
    // Must be called once for each Card, as there is no destructor to undo the pushed wrap
    // position and group. The frame comes last because its height is the bottom of the group just
    // closed plus the margin.
    void end(float stroke_width, ImU32 stroke_color) {
        ImGui::PopTextWrapPos();
        ImGui::EndGroup();
        const ImVec2 max(start_.x + width_, ImGui::GetItemRectMax().y + kCardMargin);
        ImGui::GetWindowDrawList()->AddRect(start_, max, stroke_color, kCardRounding, 0, stroke_width);
        ImGui::SetCursorScreenPos(ImVec2(start_.x, max.y));
        // An empty item of the full width makes ImGui count the frame and its lower margin in the
        // content size; moving the cursor alone does not do that.
        ImGui::Dummy(ImVec2(width_, 0.0f));
    }

private:
    // Top left corner of the frame in screen coordinates, outside the margin.
    ImVec2 start_;
    float width_;
};

// A button at the right end of the current line, centred on a line of `height` (0: frame height).
bool right_button(std::string_view label, float size, bool bold, float height = 0.0f, float right_edge = 0.0f) {
    // The row is told the button's size before the button is drawn, so measuring and drawing must
    // use the same label, size and weight.
    ui::RightToLeftRow row(height, -1.0f, right_edge);
    row.next(panel::styled_button_size(label, size, bold));
    const bool clicked = panel::styled_button(label, size, bold);
    row.end();
    return clicked;
}

// The font is pushed only so that GetFontBaked returns the metrics for this size and weight, then
// popped again.
float ascent(float size, bool bold) {
    ui::push_font(size, bold);
    const float a = ImGui::GetFontBaked()->Ascent;
    ui::pop_font();
    return a;
}

void bold_wrapped(std::string_view text, float size = 0.0f) { panel::wrapped_text(text, size, true); }

void show_gallery(EditorApp& app) {
    panel::wrapped_text("目的に合ったテンプレートを選ぶだけで、すぐに編集を始められます！");
    panel::space(6.0f);
    // At most 380 high; a shorter window gets a shorter area rather than a second scroll bar.
    const float height = std::clamp(ImGui::GetContentRegionAvail().y, ImGui::GetFrameHeight() * 3.0f, kGalleryMaxHeight);
    if (ImGui::BeginChild("template_gallery", ImVec2(0.0f, height))) {
        const ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
        for (size_t i = 0; i < kTemplateCount; ++i) {
            // Every card has a button with the same label, so the index keeps their ImGui ids
            // apart.
            ImGui::PushID(int(i));
            Card card;
            // Measured ahead of the text so that the name, tag and description can wrap before
            // they reach the button.
            const float button_width = panel::styled_button_size("このテンプレートを使う ▶", 0.0f, true).x;
            ImGui::BeginGroup();
            // Turns a screen x into the window-local x that the wrap position takes. With the
            // content ending at 700, the window at 100, no scrolling, a button 180 wide and
            // spacing of 8, text wraps at 700 - 100 - 180 - 8 = 412.
            ImGui::PushTextWrapPos(card.content_right() - ImGui::GetWindowPos().x + ImGui::GetScrollX() -
                                   button_width - ImGui::GetStyle().ItemSpacing.x);
            ui::text_styled(template_name(i), 14.5f, true);
            ImGui::SameLine();
            // The smaller tag sits on the name's baseline.
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ascent(14.5f, true) - ascent(11.5f, false));
            ui::text_styled(" [" + std::string(kGallery[i].tag) + "] ", 11.5f, false, kTagColor);
            panel::wrapped_text(kGallery[i].description);
            ImGui::PopTextWrapPos();
            ImGui::EndGroup();
            // The last item is the inner group just ended, so this is the height of the text
            // block, on which the button is then centred.
            const float height = ImGui::GetItemRectSize().y;
            ImGui::SameLine();
            if (right_button("このテンプレートを使う ▶", 0.0f, true, height, card.content_right()))
                app.request_action(PendingAction::apply_template(uint8_t(i)));
            card.end(1.0f, border);
            panel::space(4.0f);
            ImGui::PopID();
        }
    }
    // ImGui wants EndChild whatever BeginChild returned, so it stands outside the if.
    ImGui::EndChild();
}

void show_step_type(EditorApp& app, ImU32 accent) {
    WizardInput& in = app.wizard;
    bold_wrapped("作図ソフトが初めてでも大丈夫！どんな図を作りたいか1つ選んでね♪", 13.5f);
    panel::space(6.0f);
    for (int t = 0; t < kWizardDiagramTypeCount; ++t) {
        ImGui::PushID(t);
        // Read before the radio button can change the type, so the button and the border of a card
        // agree within a frame.
        const bool current = in.diagram_type == t;
        Card card;
        ui::push_font(14.0f, true);
        // Also when already chosen: the preset replaces what was typed.
        if (panel::outlined_radio_button(kTypes[t].label, current)) apply_wizard_preset(in, WizardDiagramType(t));
        ui::pop_font();
        panel::wrapped_text(kTypes[t].description);
        card.end(current ? 2.0f : 1.0f, current ? accent : panel::kGrey);
        panel::space(4.0f);
        ImGui::PopID();
    }
    panel::space(8.0f);
    // Only the flag is set; the step and the typed text stay as they are.
    if (ui::button("後で自分で描く（閉じる）")) app.wizard_hidden = true;
    ImGui::SameLine();
    // Steps count from 0, so 1 is the page titled ステップ2.
    if (right_button("次へ：項目の入力へ進む ➡", 14.0f, true)) in.step = 1;
}

void show_step_items(EditorApp& app) {
    WizardInput& in = app.wizard;
    bold_wrapped("図の中に入れたい項目を1行に1つずつ入力してね！（最初から入っているお手本を書き換えるだけでもOK！）");
    panel::space(6.0f);
    panel::row_label("図面のタイトル:");
    ui::input_text("##wizard_title", &in.title);
    // The direction is offered for this type alone; for the others in.orientation keeps its value.
    if (in.diagram_type == uint8_t(WizardDiagramType::BusinessFlow)) {
        ui::text("並べる向き:");
        ImGui::SameLine();
        if (panel::inline_selectable("縦方向（上から下へ流れる）", in.orientation == 0)) in.orientation = 0;
        ImGui::SameLine();
        if (panel::inline_selectable("横方向（左から右へ流れる）", in.orientation == 1)) in.orientation = 1;
    }
    panel::space(4.0f);
    panel::row_label("各ステップ・要素（1行＝1つの図形になります）:");
    // Replaces the whole text with the sample for the chosen type; the title and direction are
    // kept.
    if (ui::button("🔄 お手本テキストに戻す")) in.lines = wizard_sample_lines(WizardDiagramType(in.diagram_type));
    // Room for seven lines of text plus the frame padding above and below.
    const float height = ImGui::GetTextLineHeight() * 7.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
    // A width of -FLT_MIN stretches the field to the right edge.
    ui::input_text_multiline("##wizard_lines", &in.lines, ImVec2(-FLT_MIN, height));
    panel::space(8.0f);
    if (ui::button("⬅ ステップ1へ戻る")) in.step = 0;
    ImGui::SameLine();
    if (right_button("次へ：デザイン選択へ進む ➡", 14.0f, true)) in.step = 2;
}

void show_step_colors(EditorApp& app, ImU32 accent) {
    WizardInput& in = app.wizard;
    bold_wrapped("最後に好きなカラーテーマを選んで「自動作図する」を押してね！");
    panel::space(6.0f);
    ui::push_font(13.5f, false);
    for (int s = 0; s < kWizardColorSchemeCount; ++s)
        if (panel::outlined_radio_button(kSchemeNames[s], in.color_scheme == s)) in.color_scheme = uint8_t(s);
    ui::pop_font();
    panel::space(8.0f);
    // Rebuilt on every call from the current title and lines, so it follows edits made on the page
    // before.
    const std::string summary = "✨ 準備完了！「" + in.title + "」（計 " + std::to_string(wizard_summary_count(in.lines)) +
                                " 個の図形と接続線）を自動レイアウトして配置します。";
    panel::wrapped_text(summary, 0.0f, true, accent);
    panel::space(10.0f);
    if (ui::button("⬅ ステップ2へ戻る")) in.step = 1;
    ImGui::SameLine();
    if (right_button("✨ この内容で自動作図する！", 15.0f, true)) {
        // Reset first: a request parked behind the unsaved-changes window still reopens at step 1.
        in.step = 0;
        app.request_action(PendingAction::generate_from_wizard());
    }
}

void show_wizard(EditorApp& app, ImU32 accent) {
    static constexpr const char* kSteps[] = {
        "① ステップ1: 作りたい図を選ぶ", "② ステップ2: 項目（文字）を入力", "③ ステップ3: カラーを選んで自動完成！"};
    for (int s = 0; s < 3; ++s) {
        if (s > 0) {
            ImGui::SameLine();
            ui::text("➡");
            ImGui::SameLine();
        }
        // The headings work as tabs that can be clicked in any order. The step is set before the
        // switch below, so the chosen page is drawn in the same frame, while the buttons inside a
        // page take effect in the next one.
        if (panel::inline_selectable(kSteps[s], app.wizard.step == s)) app.wizard.step = uint8_t(s);
    }
    ImGui::Separator();
    // A step above 2 shows the last page: 7 becomes 2 and falls to the default case.
    switch (std::min<int>(app.wizard.step, 2)) {
        case 0: show_step_type(app, accent); break;
        case 1: show_step_items(app); break;
        default: show_step_colors(app, accent); break;
    }
}

}  // namespace

void show_wizard_window(EditorApp& app, uint32_t accent) {
    // The window is sized to what it holds in the hidden frame that measures it when it first
    // opens. That frame always holds the wizard side: the gallery fits any height, and measured
    // on its own it would leave the window a few rows tall.
    const bool measuring = ImGui::GetCurrentWindow()->HiddenFramesCannotSkipItems > 0;
    // Only this local is overridden while measuring, so app.wizard_mode keeps the side that was
    // asked for. A click below changes the mode but not this copy, and the other side appears on
    // the next call.
    const WizardWindowMode side = measuring ? WizardWindowMode::Wizard : app.wizard_mode;
    ui::push_font(14.0f, true);
    if (panel::inline_selectable("🪄 初心者向け 3ステップ自動作図ウィザード", side == WizardWindowMode::Wizard))
        app.wizard_mode = WizardWindowMode::Wizard;
    panel::vertical_separator();
    if (panel::inline_selectable("📋 すぐ使える完成テンプレート集 (6種)", side == WizardWindowMode::TemplateGallery))
        app.wizard_mode = WizardWindowMode::TemplateGallery;
    ui::pop_font();
    ImGui::Separator();
    if (side == WizardWindowMode::TemplateGallery)
        show_gallery(app);
    else
        show_wizard(app, accent);
}

}  // namespace tolvane
