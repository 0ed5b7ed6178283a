#include "wizard/templates.h"

namespace tolvane {

// NOT DONE: placeholder bodies so dependants compile; the drawings follow.

std::string_view template_name(std::size_t) { return {}; }  // NOT DONE

Result<DiagramDocument> build_template(std::size_t index) {  // NOT DONE
    if (index >= kTemplateCount) return Result<DiagramDocument>::fail("テンプレートがありません");
    return Result<DiagramDocument>::ok(new_document());
}

}  // namespace tolvane
