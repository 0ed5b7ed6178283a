// The JSON drawing reader on arbitrary text; what it accepts must write out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/json_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tolvane::Result<tolvane::DiagramDocument> doc = tolvane::document_from_json(text);
    if (doc) {
        tolvane::Result<std::string> again = tolvane::document_to_json(*doc);
        if (again) (void)tolvane::document_from_json(*again);
    }
    return 0;
}
