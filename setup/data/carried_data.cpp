/*
 * Wraps the bytes between linked begin and end symbols as views. Nothing is copied, and the length
 * comes from the symbols' distance, not a terminator.
 */
#include "carried_data.h"

extern "C" const char tolvane_readme_begin[], tolvane_readme_end[];
extern "C" const char tolvane_reset_batch_begin[], tolvane_reset_batch_end[];

namespace tolvane {

std::string_view carried_readme() {
    return {tolvane_readme_begin, static_cast<size_t>(tolvane_readme_end - tolvane_readme_begin)};
}

std::string_view carried_reset_batch() {
    return {tolvane_reset_batch_begin, static_cast<size_t>(tolvane_reset_batch_end - tolvane_reset_batch_begin)};
}

}  // namespace tolvane
