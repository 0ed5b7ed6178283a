#pragma once
// The six built-in drawings offered by the gallery; template 0 is also the
// editor's first drawing.
#include <cstddef>
#include <string_view>

#include "model/model.h"
#include "base/result.h"

namespace tolvane {

inline constexpr std::size_t kTemplateCount = 6;

// Gallery and status-text name of a template; empty for an index outside 0-5.
std::string_view template_name(std::size_t index);

// A new one-page drawing for template 0-5; any other index is refused with a
// message and no drawing.
Result<DiagramDocument> build_template(std::size_t index);

}  // namespace tolvane
