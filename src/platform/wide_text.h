#pragma once
// UTF-8 text and the UTF-16 of the Windows API, converted by the system (Windows only).
#ifdef _WIN32
#include <string>
#include <string_view>

namespace tolvane {

// UTF-8 as UTF-16. Ill-formed bytes become U+FFFD by the system's own rule (the conversion
// without MB_ERR_INVALID_CHARS): what goes to a dialog or a command line is never cut short.
std::wstring widen(std::string_view utf8);

// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view text);

}  // namespace tolvane
#endif
