#pragma once
// Dear ImGui's input queue gives a frame every queued event up to a second change of one key or
// button. A modifier released in the same batch as a key pressed under it (Ctrl going up just
// after D, as xdotool and fast typists do) would thus go up in the frame that sees D go down, and
// the chord would be lost. ChordGuard keeps the frame from seeing that release: before
// ImGui::NewFrame it holds back the queue from the first key release that follows a key press,
// and after it puts those events back, ahead of any that arrive later.
#include <imgui.h>
#include <imgui_internal.h>

namespace tolvane {

class ChordGuard {
public:
    void before_new_frame();
    void after_new_frame();
    // Whether events wait in the toolkit's queue or here (more frames are needed to see them).
    bool waiting() const;

private:
    ImVector<ImGuiInputEvent> held_;
};

// A repeat of a key (GLFW's REPEAT: the auto-repeat of a held key, or a release and press less
// than 20 ms apart that X11 reports as one) counts as a press: the key is released and pressed
// again, so each tap and each repeat is seen by a frame. Modifiers and Space, which are read as
// held, are left as they are.
bool repeat_counts_as_press(int glfw_key);

}  // namespace tolvane
