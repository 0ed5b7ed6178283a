#pragma once
// The uninstaller's window: the setup shell filled with the uninstaller's texts and buttons.
#include "platform/gui/window_runner.h"
#include "uninstaller_app.h"

namespace tolvane {

class UninstallerWindow final : public WindowApp {
public:
    UninstallerApp app;
    void update(Viewport& viewport) override;
    void between_frames() override;  // faces for characters met in the last frame
};

void show_cleanup_header();
void show_cleanup_body(UninstallerApp& app, Viewport& viewport);
void show_cleanup_options(UninstallerApp& app);
void show_cleanup_buttons(UninstallerApp& app, Viewport& viewport);
void show_run_cleanup_buttons(UninstallerApp& app, Viewport& viewport);
void show_close_button(Viewport& viewport);

}  // namespace tolvane
