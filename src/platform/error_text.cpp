/*
 * Turns an error code into text that can end a message, without the line break that system texts
 * often carry.
 */
#include "platform/error_text.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#endif

namespace tolvane {

namespace {

// Spaces go as well, so "Denied. \r\n" becomes "Denied.".
std::string without_trailing_breaks(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

#ifdef _WIN32

std::string windows_error_text(unsigned long code) {
    wchar_t* buf = nullptr;
    // The system allocates the buffer and stores its address in buf, hence the cast and the
    // LocalFree below. Inserts such as %1 stay as they are, since no arguments are passed.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text = n && buf ? narrow(std::wstring_view(buf, n)) : std::string();
    // After a failed call buf is still null, which LocalFree accepts.
    LocalFree(buf);
    text = without_trailing_breaks(std::move(text));
    // A code the system has no text for.
    return text.empty() ? "error " + std::to_string(code) : text;
}

std::string error_text(const std::error_code& ec) {
    if (ec.category() == std::system_category()) return windows_error_text(static_cast<unsigned long>(ec.value()));
    return without_trailing_breaks(ec.message());
}

#else

std::string error_text(const std::error_code& ec) { return without_trailing_breaks(ec.message()); }

#endif

}  // namespace tolvane
