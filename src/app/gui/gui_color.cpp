#include <imgui.h>

#include "model/model.h"

// The model's packed colours must match Dear ImGui's packing.
static_assert(IM_COL32(1, 2, 3, 4) == 0x04030201u, "IM_COL32 packs red in the lowest byte");
