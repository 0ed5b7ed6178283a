// Test tool: saves the editor's first drawing (template 0) to each path given, the format
// chosen by the extension as the editor's save does, so another build's saves can be
// compared with these files byte for byte.
#include <cstdio>

#include "exchange/exchange.h"
#include "platform/files.h"
#include "wizard/templates.h"

int main(int argc, char** argv) {
    auto doc = tolvane::build_template(0);
    if (!doc) {
        std::fprintf(stderr, "write_template: %s\n", doc.error().c_str());
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        tolvane::Status saved = tolvane::save_document(*doc, tolvane::path_from_utf8(argv[i]));
        if (!saved) {
            std::fprintf(stderr, "write_template: %s: %s\n", argv[i], saved.error().c_str());
            return 1;
        }
    }
    return 0;
}
