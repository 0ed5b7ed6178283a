#pragma once
// The editor's program file carried by the installer.
#include <string_view>

namespace tolvane {

std::string_view editor_payload();

}  // namespace tolvane
