#pragma once
// The editor's frame loop: the window object the runner owns, the per-frame update and the
// pieces it is made of.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/editor_app.h"
#include "model/theme_palette.h"
#include "platform/gui/window_runner.h"

namespace tolvane {

// The keys read once per frame: the command modifier (Ctrl, or Cmd on macOS), Shift, and
// whether each key was pressed in this frame (auto-repeat counts).
struct ShortcutInput {
    bool command = false;
    bool shift = false;
    bool z = false, y = false, s = false, o = false, n = false, d = false;
    bool delete_key = false, backspace = false;
};

ShortcutInput poll_shortcuts();

// Carries out the first row of the shortcut table that applies, at most one.
void run_shortcuts(EditorApp& app, const ShortcutInput& keys);

// The central panel's body: runs the canvas on the active page and turns its report into an
// undo snapshot, the dirty flag, a placement or a text-edit request.
void show_canvas_panel(const ThemePalette& palette, EditorApp& app);

// Bodies of the two floating windows of the shell.
void show_text_edit_window(std::string& edit_buffer, bool& ok, bool& cancel);
void show_unsaved_dialog(EditorApp& app, const PendingAction& action);

// One frame of the whole editor: title, close guard, shortcuts, panels and windows.
void update_editor(EditorApp& app, Viewport& viewport);

// The file dialogs of the platform layer, as the commands ask for them.
class PlatformEditorDialogs : public EditorDialogs {
public:
    Pick pick_open_file(const std::string& title, const std::vector<Filter>& filters) override;
    Pick pick_save_file(const std::string& title, const std::string& default_name,
                        const std::vector<Filter>& filters) override;
};

// What the runner owns: the application object and its dialogs.
class EditorWindowApp : public WindowApp {
public:
    EditorApp app;
    PlatformEditorDialogs dialogs;

    EditorWindowApp() = default;
    EditorWindowApp(const EditorWindowApp&) = delete;
    EditorWindowApp& operator=(const EditorWindowApp&) = delete;
    void update(Viewport& viewport) override { update_editor(app, viewport); }
    void between_frames() override;
};

// Loads the settings, applies the theme and sets up the first drawing.
std::unique_ptr<EditorWindowApp> new_editor_app();

// The runner's factory: fonts, the application object, then the drawing named on the
// command line (args[0] is the program).
std::unique_ptr<WindowApp> create_app(CreationContext& context, const std::vector<std::filesystem::path>& args);

// Name, title, sizes and icon of the editor's window.
WindowOptions editor_window_options();

}  // namespace tolvane
