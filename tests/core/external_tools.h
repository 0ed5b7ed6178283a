#pragma once
// Running the other programs that must read our files, for the interoperability tests.
#include <cstdio>
#include <string>

#include "exchange_test_util.h"

namespace tolvane::testing {

struct ToolRun {
    int status = -1;
    std::string output;
};

inline std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a command line with HOME and the XDG folders pointed into a temporary folder.
inline ToolRun run_tool(const TempDir& home, const std::string& command) {
    std::string h = shell_quote(home.path().string());
    std::string line = "HOME=" + h + " XDG_CONFIG_HOME=" + h + " XDG_DATA_HOME=" + h + " " + command + " 2>/dev/null";
    ToolRun r;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    r.status = pclose(p);
    return r;
}

inline bool tool_available(const char* name) {
    std::string line = "command -v " + std::string(name) + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

}  // namespace tolvane::testing
