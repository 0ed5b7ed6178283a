#pragma once
// The readme and the reset batch file as built into the installer.
#include <string_view>

namespace tolvane {

// "Readme.txt": UTF-8, LF line ends.
std::string_view carried_readme();
// "uninstall_reset.bat": code page 932, CRLF line ends.
std::string_view carried_reset_batch();

}  // namespace tolvane
