#include "platform/gui/key_taps.h"

#include <algorithm>
#include <vector>

namespace tolvane {

namespace {
constexpr int kPress = 1, kRelease = 0;
// GLFW's codes for the digit and letter keys are their ASCII codes.
constexpr int kKey0 = 48, kKeyA = 65, kKeyZ = 90;
}  // namespace

void KeyQueue::push(int key, int action) {
    if (key < 0 || key >= kKeyCount || (action != kPress && action != kRelease)) return;
    events_.push_back({key, action == kPress});
}

bool KeyQueue::apply(bool* keys_down) {
    std::vector<int> changed;
    bool pressed = false;
    while (!events_.empty()) {
        const Event e = events_.front();
        // A key changes once a frame, and a frame that saw a press ends before the next release:
        // a chord whose modifier goes up before its letter is still seen whole.
        if (std::find(changed.begin(), changed.end(), e.key) != changed.end() || (pressed && !e.down)) break;
        events_.pop_front();
        if (keys_down[e.key] == e.down) continue;  // no change (a press of a held key)
        keys_down[e.key] = e.down;
        changed.push_back(e.key);
        pressed = pressed || e.down;
    }
    return !events_.empty();
}

int layout_key(int key, const char* name) {
    // Only the printable keys' codes (below 256) are positions on a layout.
    if (key < 0 || key >= 256 || !name || !name[0] || name[1]) return key;
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return kKeyA + (c - 'a');
    if (c >= 'A' && c <= 'Z') return kKeyA + (c - 'A');
    if (c >= '0' && c <= '9') return kKey0 + (c - '0');
    return key;
}

}  // namespace tolvane
