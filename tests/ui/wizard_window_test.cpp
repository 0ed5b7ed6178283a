// Wizard and template window body.
#include "panels_fixture.h"
#include "wizard/templates.h"
#include "wizard/wizard.h"

namespace panels_test {
namespace {

// The position in this list is the type's number: clicking entry 2 must set diagram_type to 2, and
// the generation test walks it up to kWizardDiagramTypeCount. A new type needs its label here at
// the same index.
constexpr const char* kTypeLabels[] = {
    "手順・業務フロー（順番に進む図）",
    "組織図・階層ツリー（親から子へ広がる図）",
    "ネットワーク・機器構成（クラウドと機器を結ぶ図）",
    "マインドマップ（中心テーマから周囲に広げる図）",
    "Yes / No 分岐チャート（判断と結果の図）",
};
constexpr const char* kGenerate = "✨ この内容で自動作図する！";

class WizardWindowTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The window must start open, because several tests take wizard_hidden turning true as
        // proof that a button closed it.
        app.wizard_hidden = false;
        show([](EditorApp& a) { show_wizard_window(a, IM_COL32(0x2B, 0x57, 0x9A, 0xFF)); }, ImVec2(680.0f, 900.0f));
    }
    // Finds the line by its fixed beginning but returns the whole label, so a test can compare
    // title and count too. If the line isn't drawn, the empty string makes the comparison fail
    // instead of dereferencing null.
    std::string summary() const {
        const auto* w = ui::find_widget_containing("✨ 準備完了！");
        return w ? w->label : std::string();
    }
};

// A click on a type row loads that type's title and sample lines even when the type is already
// selected, so hand-typed text is lost.
TEST_F(WizardWindowTest, ReclickingSelectedTypeReplacesEditedText) {
    app.wizard.title = "自分のタイトル";
    app.wizard.lines = "a\nb";
    app.wizard.step = 0;
    ASSERT_TRUE(click(kTypeLabels[0]));
    EXPECT_EQ(app.wizard.title, "業務手順フロー図");
    EXPECT_EQ(app.wizard.lines, wizard_sample_lines(WizardDiagramType::BusinessFlow));
}

TEST_F(WizardWindowTest, OrientationRowOnlyForBusinessFlowAndSurvivesTypeChange) {
    app.wizard.step = 1;
    h->frame();
    ASSERT_TRUE(click("横方向（左から右へ流れる）"));
    EXPECT_EQ(app.wizard.orientation, 1);
    app.wizard.step = 0;
    ASSERT_TRUE(click(kTypeLabels[2]));
    EXPECT_EQ(app.wizard.diagram_type, 2);
    app.wizard.step = 1;
    // The step was written straight into the state, so a frame has to draw the input page before
    // its rows are checked.
    h->frame();
    EXPECT_FALSE(visible("並べる向き:"));
    // Hiding the row must not clear the choice: 1 set under type 0 is still 1 under type 2 and
    // after going back.
    EXPECT_EQ(app.wizard.orientation, 1);
    app.wizard.step = 0;
    ASSERT_TRUE(click(kTypeLabels[0]));
    app.wizard.step = 1;
    h->frame();
    EXPECT_TRUE(visible("並べる向き:"));
    EXPECT_EQ(app.wizard.orientation, 1);
}

TEST_F(WizardWindowTest, ResetButtonRestoresSampleLinesOnly) {
    app.wizard.step = 1;
    // Set directly rather than by clicking the type row, which would replace the title as well.
    app.wizard.diagram_type = 3;
    app.wizard.title = "mine";
    app.wizard.lines = "x";
    ASSERT_TRUE(click("🔄 お手本テキストに戻す"));
    EXPECT_EQ(app.wizard.lines, wizard_sample_lines(WizardDiagramType::Brainstorm));
    EXPECT_EQ(app.wizard.title, "mine");
}

TEST_F(WizardWindowTest, SummaryCountsCleanedItemsAtLeastThree) {
    app.wizard.step = 2;
    app.wizard.title = "表題";
    // Blank lines don't count, and the result is raised to 3 if lower: "a\nb" has two items and
    // gives 3. In the last case the lines holding a space, an ideographic space or nothing drop
    // out, leaving a to e, so 5.
    const std::pair<const char*, int> cases[] = {
        {"", 3}, {"a", 3}, {"a\nb", 3}, {"a\nb\nc", 3}, {"a\nb\nc\nd\ne", 5}, {"a\n \n\u3000\nb\n\nc\nd\ne\n", 5},
    };
    for (const auto& [lines, count] : cases) {
        app.wizard.lines = lines;
        h->frame();
        EXPECT_EQ(summary(), "✨ 準備完了！「表題」（計 " + std::to_string(count) +
                                 " 個の図形と接続線）を自動レイアウトして配置します。")
            << lines;
    }
}

TEST_F(WizardWindowTest, StepAboveTwoShowsLastStep) {
    app.wizard.step = 7;
    h->frame();
    EXPECT_TRUE(visible(kGenerate));
    EXPECT_TRUE(visible("⬅ ステップ2へ戻る"));
}

TEST_F(WizardWindowTest, StepButtonsAndStepRowMoveBetweenPages) {
    ASSERT_TRUE(click("次へ：項目の入力へ進む ➡"));
    EXPECT_EQ(app.wizard.step, 1);
    ASSERT_TRUE(click("次へ：デザイン選択へ進む ➡"));
    EXPECT_EQ(app.wizard.step, 2);
    ASSERT_TRUE(click("① ステップ1: 作りたい図を選ぶ"));
    EXPECT_EQ(app.wizard.step, 0);
    ASSERT_TRUE(click("後で自分で描く（閉じる）"));
    EXPECT_TRUE(app.wizard_hidden);
}

TEST_F(WizardWindowTest, GenerateFromEachTypeReplacesDrawingAndCloses) {
    for (int t = 0; t < kWizardDiagramTypeCount; ++t) {
        // The previous round left the drawing dirty and the window hidden; a dirty drawing would
        // park the generation instead of running it.
        app.dirty = false;
        app.wizard_hidden = false;
        app.wizard.step = 0;
        ASSERT_TRUE(click(kTypeLabels[t])) << t;
        app.wizard.step = 2;
        ASSERT_TRUE(click("ウォームサンセット"));
        ASSERT_TRUE(click(kGenerate));
        // Copied after the click, so the comparison also relies on generation leaving the wizard's
        // choices in place; the step does go back to 0.
        WizardInput expected_input = app.wizard;
        EXPECT_EQ(app.document, generate_wizard_diagram(expected_input)) << t;
        EXPECT_EQ(app.wizard.color_scheme, 2);
        EXPECT_EQ(app.wizard.step, 0);
        EXPECT_TRUE(app.wizard_hidden);
        EXPECT_TRUE(app.dirty);
        EXPECT_EQ(app.status, "かんたん作図ウィザードから図面を自動生成しました！");
    }
}

// Parking leaves the drawing and the open window alone, yet the step is already back at 0 while
// the action waits.
TEST_F(WizardWindowTest, DirtyDrawingParksGenerationWithStepReset) {
    app.dirty = true;
    app.wizard.step = 2;
    const DiagramDocument before = app.document;
    ASSERT_TRUE(click(kGenerate));
    EXPECT_EQ(app.document, before);
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(app.pending_action->kind, PendingAction::Kind::GenerateFromWizard);
    EXPECT_EQ(app.wizard.step, 0);
    EXPECT_FALSE(app.wizard_hidden);
}

TEST_F(WizardWindowTest, GalleryCardsApplyTemplateOrParkOnDirty) {
    ASSERT_TRUE(click("📋 すぐ使える完成テンプレート集 (6種)"));
    EXPECT_EQ(app.wizard_mode, WizardWindowMode::TemplateGallery);
    h->frame();
    for (size_t i = 0; i < kTemplateCount; ++i) EXPECT_TRUE(visible(template_name(i))) << i;
    EXPECT_TRUE(visible(" [IT・インフラ向け] "));
    ASSERT_EQ(ui::find_widgets("このテンプレートを使う ▶").size(), kTemplateCount);

    app.dirty = true;
    const DiagramDocument before = app.document;
    // All cards share one button label, so a card is picked by its position and clicked at the
    // centre of its rectangle. Position 2 must match template index 2.
    const auto* third = ui::find_widgets("このテンプレートを使う ▶")[2];
    h->click_at(ImVec2((third->rect.Min.x + third->rect.Max.x) / 2, (third->rect.Min.y + third->rect.Max.y) / 2));
    EXPECT_EQ(app.document, before);
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(*app.pending_action, PendingAction::apply_template(2));

    // Both are cleared so that the next click applies its template at once instead of parking it.
    app.pending_action.reset();
    app.dirty = false;
    h->frame();
    const auto* second = ui::find_widgets("このテンプレートを使う ▶")[1];
    h->click_at(ImVec2((second->rect.Min.x + second->rect.Max.x) / 2, (second->rect.Min.y + second->rect.Max.y) / 2));
    EXPECT_EQ(app.document, *build_template(1));
    EXPECT_TRUE(app.wizard_hidden);
}

}  // namespace
}  // namespace panels_test
