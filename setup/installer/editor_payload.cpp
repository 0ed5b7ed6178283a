/*
 * Gives a view over the linked program bytes, sized by the distance between two symbols.
 */
#include "editor_payload.h"

extern "C" const char tolvane_editor_payload_begin[], tolvane_editor_payload_end[];

namespace tolvane {

std::string_view editor_payload() {
    return {tolvane_editor_payload_begin,
            static_cast<size_t>(tolvane_editor_payload_end - tolvane_editor_payload_begin)};
}

}  // namespace tolvane
