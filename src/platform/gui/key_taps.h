#pragma once
// Dear ImGui 1.86 reads keys as held-down flags (io.KeysDown), set by the GLFW backend as events
// arrive. A key pressed and released within one event poll (a quick tap during a slow frame, or
// synthetic input) would be down for no frame at all and its press lost. KeyTaps keeps such a
// key down for one frame and lets it go before the next poll.
#include <array>
#include <vector>

namespace tolvane {

class KeyTaps {
public:
    static constexpr int kKeyCount = 512;  // io.KeysDown's size

    // Before polling: releases the keys held over from the last poll. True when any was.
    bool before_poll(bool* keys_down);
    // For every key event of the poll (GLFW's PRESS = 1, RELEASE = 0; repeats change nothing).
    void on_key(int key, int action);
    // After polling: puts the keys tapped in this poll back down for the coming frame.
    void after_poll(bool* keys_down);

private:
    std::array<bool, kKeyCount> pressed_in_poll_{};
    std::vector<int> tapped_;
    std::vector<int> held_;
};

}  // namespace tolvane
