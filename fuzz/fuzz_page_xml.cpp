// The page part and pages.xml readers on arbitrary bytes, and the writer on what they give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/page_reader.h"
#include "exchange/vsdx_reader.h"
#include "exchange/vsdx_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    uint64_t highest = 1;
    float height = size > 0 ? 400.0f + float(data[0]) * 10.0f : 794.0f;
    tolvane::DiagramPage page = tolvane::parse_page_xml(bytes, "P", height, highest);
    std::string written = tolvane::write_page_xml(page);
    uint64_t again = 1;
    (void)tolvane::parse_page_xml(written, "P", height, again);
    (void)tolvane::read_page_table(bytes);
    return 0;
}
