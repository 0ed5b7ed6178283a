#include "wizard/wizard.h"

namespace tolvane {

// NOT DONE: placeholder bodies so dependants compile; the generator follows.

WizardInput default_wizard_input() {
    WizardInput in;
    in.title = "業務手順フロー図";
    in.lines = "受付・申請書の作成\n内容のチェック・確認\n上長による承認審査\nシステムへのデータ登録\n完了通知メールの送信";
    return in;
}

void apply_wizard_preset(WizardInput& input, WizardDiagramType type) {  // NOT DONE
    input.diagram_type = static_cast<uint8_t>(type);
}

std::string_view wizard_preset_title(WizardDiagramType) { return {}; }  // NOT DONE
std::string wizard_sample_lines(WizardDiagramType) { return {}; }       // NOT DONE
std::vector<std::string> prepare_wizard_items(std::string_view) { return {}; }  // NOT DONE
ColorRgba wizard_scheme_color(WizardColorScheme, WizardColorRole) { return {}; }  // NOT DONE
void apply_color_scheme(DiagramPage&, WizardColorScheme) {}  // NOT DONE

DiagramDocument generate_wizard_diagram(const WizardInput&) { return new_document(); }  // NOT DONE

}  // namespace tolvane
