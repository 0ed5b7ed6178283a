/*
 * Splits batched key events over two frames, so that a key press and a release queued after it are
 * not seen together. The two ChordGuard calls must bracket each ImGui::NewFrame, in that order, or
 * held events would be lost or delayed.
 */
#include "platform/gui/key_taps.h"

#include <GLFW/glfw3.h>

namespace tolvane {

void ChordGuard::before_new_frame() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImVector<ImGuiInputEvent>& queue = g.InputEventsQueue;
    bool pressed = false;
    for (int i = 0; i < queue.Size; ++i) {
        const ImGuiInputEvent& e = queue[i];
        if (e.Type != ImGuiInputEventType_Key) continue;
        if (e.Key.Down) {
            pressed = true;
        } else if (pressed) {
            // With Ctrl down, D down, D up, Ctrl up queued, the cut is at D up: this frame gets
            // the first two events, the next one the rest, in their order.
            held_.resize(0);
            for (int k = i; k < queue.Size; ++k) held_.push_back(queue[k]);
            queue.resize(i);
            return;
        }
    }
}

void ChordGuard::after_new_frame() {
    if (held_.empty()) return;
    ImVector<ImGuiInputEvent>& queue = ImGui::GetCurrentContext()->InputEventsQueue;
    for (const ImGuiInputEvent& e : held_) queue.push_back(e);
    held_.resize(0);
}

bool ChordGuard::waiting() const { return !held_.empty() || !ImGui::GetCurrentContext()->InputEventsQueue.empty(); }

bool repeat_counts_as_press(int glfw_key) {
    switch (glfw_key) {
        case GLFW_KEY_SPACE:
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT:
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL:
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT:
        case GLFW_KEY_LEFT_SUPER:
        case GLFW_KEY_RIGHT_SUPER:
            return false;
        default:
            return true;
    }
}

}  // namespace tolvane
