/*
 * Rewrites a frame's draw data so that no command needs a vertex offset. Source data without
 * offsets is returned as it is. Otherwise each affected list is cut into runs of commands with one
 * offset, and each run gets its own list with copied vertices and indices, while unaffected lists
 * are passed on by pointer. The result therefore needs the source's lists alive as well as this
 * object.
 */
#include "platform/gui/draw_data_split.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {

bool uses_vertex_offsets(const ImDrawList& list) {
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        if (cmd.VtxOffset != 0) return true;
    return false;
}

}  // namespace

// Hands out pooled lists; split sets used_ back to 0 to reuse them. The unique_ptrs keep each
// list's address fixed while owned_ grows, which the pointers in lists_ rely on. Resizing to 0
// keeps the allocated memory for the next frame.
ImDrawList* DrawDataSplitter::next_list() {
    if (used_ == owned_.size()) owned_.push_back(std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData()));
    ImDrawList* list = owned_[used_++].get();
    list->CmdBuffer.resize(0);
    list->IdxBuffer.resize(0);
    list->VtxBuffer.resize(0);
    return list;
}

ImDrawData* DrawDataSplitter::split(ImDrawData* source) {
    if (!source || !source->Valid) return source;
    bool any = false;
    for (int i = 0; i < source->CmdListsCount && !any; ++i) any = uses_vertex_offsets(*source->CmdLists[i]);
    if (!any) return source;

    lists_.clear();
    used_ = 0;
    for (int i = 0; i < source->CmdListsCount; ++i) {
        const ImDrawList& list = *source->CmdLists[i];
        if (!uses_vertex_offsets(list)) {
            lists_.push_back(source->CmdLists[i]);
            continue;
        }
        // Consecutive commands sharing an offset share a list. Merged channels can bring the
        // offsets out of order, so each run's vertex range is found from its indices.
        int begin = 0;
        while (begin < list.CmdBuffer.Size) {
            const unsigned base = list.CmdBuffer[begin].VtxOffset;
            int end = begin;
            unsigned highest = 0;
            bool any_index = false;
            for (; end < list.CmdBuffer.Size && list.CmdBuffer[end].VtxOffset == base; ++end) {
                const ImDrawCmd& cmd = list.CmdBuffer[end];
                for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                    highest = std::max<unsigned>(highest, list.IdxBuffer[static_cast<int>(cmd.IdxOffset + k)]);
                    any_index = true;
                }
            }
            ImDrawList* out = next_list();
            // Indices count from the run's base: with base 60000, highest index 4999 and 65000
            // vertices in the list, min(5000, 5000) are copied. A run without indices copies no
            // vertices but keeps its commands.
            const int vertex_count = any_index ? static_cast<int>(std::min<unsigned>(
                                                     highest + 1, static_cast<unsigned>(list.VtxBuffer.Size) - base))
                                               : 0;
            out->VtxBuffer.resize(vertex_count);
            if (vertex_count > 0)
                std::memcpy(out->VtxBuffer.Data, list.VtxBuffer.Data + base,
                            static_cast<size_t>(vertex_count) * sizeof(ImDrawVert));
            for (int c = begin; c < end; ++c) {
                ImDrawCmd cmd = list.CmdBuffer[c];
                const int from = static_cast<int>(cmd.IdxOffset);
                // The copied vertices start at the old base, so the index values stay valid
                // unchanged and only the command's offsets move. After a first command of 6
                // indices, the second gets IdxOffset 6.
                cmd.VtxOffset = 0;
                cmd.IdxOffset = static_cast<unsigned>(out->IdxBuffer.Size);
                const int at = out->IdxBuffer.Size;
                out->IdxBuffer.resize(at + static_cast<int>(cmd.ElemCount));
                if (cmd.ElemCount > 0)
                    std::memcpy(out->IdxBuffer.Data + at, list.IdxBuffer.Data + from, cmd.ElemCount * sizeof(ImDrawIdx));
                out->CmdBuffer.push_back(cmd);
            }
            lists_.push_back(out);
            begin = end;
        }
    }

    // Everything else (display rectangle, scale, the frame's texture requests) as in the source.
    data_ = *source;
    data_.CmdLists.resize(0);
    for (ImDrawList* list : lists_) data_.CmdLists.push_back(list);
    data_.CmdListsCount = data_.CmdLists.Size;
    // Counted again because runs that return to an earlier offset copy the same vertices more than
    // once.
    data_.TotalVtxCount = 0;
    data_.TotalIdxCount = 0;
    for (const ImDrawList* list : lists_) {
        data_.TotalVtxCount += list->VtxBuffer.Size;
        data_.TotalIdxCount += list->IdxBuffer.Size;
    }
    return &data_;
}

}  // namespace tolvane
