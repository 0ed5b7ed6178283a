#pragma once
// Dear ImGui 1.86 reads keys as held-down flags (io.KeysDown) once a frame. Key events that
// arrive together (a quick tap during a slow frame, fast chords, synthetic input) would change
// a flag twice before any frame saw it, and a press would be lost. KeyQueue keeps the events in
// order and hands them to the frames: each frame takes events until one would change a key that
// already changed in that frame, or would release a key after a press in it, so every press is
// down for at least one frame together with the keys held when it came.
#include <array>
#include <deque>

namespace tolvane {

class KeyQueue {
public:
    static constexpr int kKeyCount = 512;  // io.KeysDown's size

    // A key event (GLFW's PRESS = 1, RELEASE = 0; repeats change nothing).
    void push(int key, int action);
    // Before a frame: applies the events this frame can take. True when events wait for later
    // frames.
    bool apply(bool* keys_down);
    bool empty() const { return events_.empty(); }

private:
    struct Event {
        int key;
        bool down;
    };
    std::deque<Event> events_;
};

// The key to report for a GLFW key code (a US layout position) whose key is labelled `name` on
// the user's layout (glfwGetKeyName; null for keys without a printable name): a key labelled
// with a Latin letter or a digit reports that letter or digit, so shortcuts follow the labels
// (on a German layout the key labelled Z, where US has Y, is Z).
int layout_key(int key, const char* name);

}  // namespace tolvane
