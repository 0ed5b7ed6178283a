#include "platform/gui/key_taps.h"

#include <algorithm>

namespace tolvane {

namespace {
constexpr int kPress = 1, kRelease = 0;
}

bool KeyTaps::before_poll(bool* keys_down) {
    for (int key : held_) keys_down[key] = false;
    const bool any = !held_.empty();
    held_.clear();
    pressed_in_poll_.fill(false);
    tapped_.clear();
    return any;
}

void KeyTaps::on_key(int key, int action) {
    if (key < 0 || key >= kKeyCount) return;
    if (action == kPress) {
        pressed_in_poll_[key] = true;
        // Pressed again after a tap in the same poll: it is simply down now.
        tapped_.erase(std::remove(tapped_.begin(), tapped_.end(), key), tapped_.end());
    } else if (action == kRelease && pressed_in_poll_[key]) {
        if (std::find(tapped_.begin(), tapped_.end(), key) == tapped_.end()) tapped_.push_back(key);
    }
}

void KeyTaps::after_poll(bool* keys_down) {
    for (int key : tapped_) {
        keys_down[key] = true;
        held_.push_back(key);
    }
    tapped_.clear();
}

}  // namespace tolvane
