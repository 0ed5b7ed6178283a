#pragma once
// The installer's window: the setup shell filled with the installer's texts, options and buttons.
#include "installer_app.h"
#include "platform/gui/window_runner.h"

namespace tolvane {

class InstallerWindow final : public WindowApp {
public:
    InstallerApp app;
    void update(Viewport& viewport) override;
    void between_frames() override;  // faces for characters met in the last frame
};

void show_install_header();
void show_install_body(InstallerApp& app, Viewport& viewport);
void show_install_options(InstallerApp& app);
void show_folder_row(InstallerApp& app);
void show_install_buttons(InstallerApp& app, Viewport& viewport);
void show_finish_button(InstallerApp& app, Viewport& viewport);

}  // namespace tolvane
