#pragma once
// The system's text for an error, as every message of the programs shows it.
#include <string>
#include <system_error>

namespace tolvane {

// UTF-8 text without a trailing line break. Windows errors (the system category) are read in
// UTF-16 from the system in the user's language, not in the ANSI code page.
std::string error_text(const std::error_code& ec);

#ifdef _WIN32
// error_text for a Windows error code (GetLastError).
std::string windows_error_text(unsigned long code);
#endif

}  // namespace tolvane
