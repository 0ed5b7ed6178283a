#include "platform/gui/window_runner.h"

namespace tolvane {

void Viewport::set_title(std::string title) {
    if (title != title_) {
        title_ = std::move(title);
        title_changed_ = true;
    }
}

void Viewport::begin_frame(bool close_requested) {
    title_changed_ = false;
    close_requested_ = close_requested;
    cancel_close_ = false;
    request_close_ = false;
    repaint_ = false;
}

Status run_window(const WindowOptions&, const AppFactory&) {
    // Not done yet.
    return Status::fail("ウィンドウを開けません（未実装）");
}

}  // namespace tolvane
