// The package reader on arbitrary archive bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/vsdx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string stem = "fuzz";
    (void)tolvane::read_visio_package_bytes(std::string(reinterpret_cast<const char*>(data), size), &stem);
    return 0;
}
