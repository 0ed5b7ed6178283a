// Build-time tool: writes the sorted list of non-ASCII characters used in the string literals
// below the given source folders, as a C++ initialiser list, for the font atlas.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/gui/fonts_charset.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SOURCE_DIR...\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> roots(argv + 2, argv + argc);
    std::ostringstream text;
    text << "// Generated at build time from the sources' string literals.\n";
    int column = 0;
    for (char32_t c : tolvane::fonts::scan_source_characters(roots)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X,", static_cast<unsigned>(c));
        text << buf << (++column % 12 == 0 ? "\n" : " ");
    }
    text << "\n";
    // Rewrite only on change so dependants are not rebuilt needlessly.
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream old_text;
    old_text << old.rdbuf();
    if (old && old_text.str() == text.str()) return 0;
    old.close();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text.str();
    return out ? 0 : 1;
}
