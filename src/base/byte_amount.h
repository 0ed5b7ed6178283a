#pragma once
// Byte counts as the messages give them.
#include <cstdint>
#include <string>

namespace tolvane {

// "2 GiB" or "256 MiB" for an amount in whole units, else the number of bytes.
inline std::string byte_amount_text(uint64_t bytes) {
    if (bytes % (uint64_t(1) << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (uint64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace tolvane
