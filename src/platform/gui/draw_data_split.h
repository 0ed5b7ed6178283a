#pragma once
// OpenGL before 3.2 has no base-vertex draws, so the OpenGL 3 backend cannot honour
// ImDrawCmd::VtxOffset there and does not claim it; Dear ImGui then asserts on any draw list
// past 65,536 vertices (a large drawing on the canvas). The runner claims the offsets anyway
// and, on such contexts, hands the backend this rebased copy: one list per vertex range,
// every offset 0, so 16-bit indices reach every vertex.
#include <imgui.h>

#include <memory>
#include <vector>

namespace tolvane {

class DrawDataSplitter {
public:
    // The draw data to render: `source` itself when no command uses a vertex offset, else a
    // copy valid until the next call.
    ImDrawData* split(ImDrawData* source);

private:
    ImDrawList* next_list();

    ImDrawData data_;
    std::vector<ImDrawList*> lists_;
    std::vector<std::unique_ptr<ImDrawList>> owned_;
    size_t used_ = 0;
};

}  // namespace tolvane
