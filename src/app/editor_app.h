#pragma once
// The editor's application object: its state and its commands, without any window code.
// The frame loop (app/gui) draws from these fields and calls these methods.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canvas/canvas_scratch.h"
#include "canvas/canvas_types.h"
#include "geometry/geometry.h"
#include "model/model.h"
#include "base/result.h"
#include "model/settings.h"
#include "wizard/wizard.h"

namespace tolvane {

// What the text-edit window edits; None means the window is closed.
struct TextEditTarget {
    enum class Kind : uint8_t { None, ShapeText, ConnectorLabel, PageName };
    Kind kind = Kind::None;
    uint64_t id = 0;  // shape id, connector id or page index

    static TextEditTarget none() { return {}; }
    static TextEditTarget shape_text(uint64_t shape_id) { return {Kind::ShapeText, shape_id}; }
    static TextEditTarget connector_label(uint64_t connector_id) { return {Kind::ConnectorLabel, connector_id}; }
    static TextEditTarget page_name(uint64_t page_index) { return {Kind::PageName, page_index}; }
    bool is_none() const { return kind == Kind::None; }
    bool operator==(const TextEditTarget&) const = default;
};

enum class WizardWindowMode : uint8_t { Wizard, TemplateGallery };

enum class RibbonTab : uint8_t { File, Home, Insert, Design, View, WizardTemplates };

enum class AlignMode : uint8_t { Left, Center, Right, Top, Middle, Bottom };

// An action that replaces the drawing or ends the program; parked behind the
// unsaved-changes window while the drawing is dirty.
struct PendingAction {
    enum class Kind : uint8_t { Exit, NewBlank, OpenDialog, OpenPath, ApplyTemplate, GenerateFromWizard };
    Kind kind = Kind::Exit;
    std::filesystem::path path;  // OpenPath
    uint8_t template_index = 0;  // ApplyTemplate, 0-5

    static PendingAction exit() { return {Kind::Exit, {}, 0}; }
    static PendingAction new_blank() { return {Kind::NewBlank, {}, 0}; }
    static PendingAction open_dialog() { return {Kind::OpenDialog, {}, 0}; }
    static PendingAction open_path(std::filesystem::path p) { return {Kind::OpenPath, std::move(p), 0}; }
    static PendingAction apply_template(uint8_t index) { return {Kind::ApplyTemplate, {}, index}; }
    static PendingAction generate_from_wizard() { return {Kind::GenerateFromWizard, {}, 0}; }
    bool operator==(const PendingAction&) const = default;
};

// The native file dialogs as the commands need them. The window side supplies the real
// dialogs; tests supply a fake.
class EditorDialogs {
public:
    struct Filter {
        std::string name;
        std::vector<std::string> extensions;  // without the dot; "*" for all files
    };
    // No path and no error: cancelled. An error: the dialog could not be shown.
    struct Pick {
        std::optional<std::filesystem::path> path;
        std::string error;
    };
    virtual ~EditorDialogs() = default;
    virtual Pick pick_open_file(const std::string& title, const std::vector<Filter>& filters) = 0;
    // The real dialog appends the first filter's extension to a name typed without one.
    virtual Pick pick_save_file(const std::string& title, const std::string& default_name,
                                const std::vector<Filter>& filters) = 0;
};

inline constexpr size_t kUndoLimit = 40;
// Each snapshot is a whole copy of the drawing: past this many bytes on a stack the oldest go,
// so a drawing of over 12 MiB (some 50,000 shapes with their connectors) keeps fewer than 40.
inline constexpr size_t kUndoMemory = size_t(512) << 20;
inline constexpr const char* kWelcomeStatus =
    "Tolvane へようこそ！左のステンシルや「かんたん作図」から自由に作図できます。";

struct EditorApp {
    std::optional<uint64_t> selected_connector;
    TextEditTarget text_edit_target;
    AppConfig config;
    DiagramDocument document;
    std::vector<DiagramDocument> undo_stack;  // oldest first
    std::vector<DiagramDocument> redo_stack;  // oldest first
    std::string stencil_search;
    std::vector<uint64_t> selection;
    WizardInput wizard;
    std::string edit_buffer;
    std::string status = kWelcomeStatus;
    std::optional<std::filesystem::path> current_file;
    std::optional<PendingAction> pending_action;
    CanvasState canvas;
    CanvasScratch canvas_scratch;  // the canvas's storage reused from frame to frame
    bool dirty = false;
    bool wizard_hidden = false;
    WizardWindowMode wizard_mode = WizardWindowMode::Wizard;
    bool confirm_close = true;
    RibbonTab ribbon_tab = RibbonTab::Home;
    EditorTool tool = kToolSelect;

    // Window-side hooks, not part of the drawing state.
    EditorDialogs* dialogs = nullptr;   // file dialogs; none means every dialog counts as cancelled
    bool close_requested = false;       // set by the Exit action; the frame loop closes the window

    // Undo history, at most kUndoLimit snapshots and about kUndoMemory bytes on each stack
    // (the oldest go first, the newest always stays).
    // push_undo_snapshot records the current drawing, or the one given (a canvas gesture's
    // drawing before it began), and empties the redo stack.
    void push_undo_snapshot();
    void push_undo_snapshot(DiagramDocument before);
    void undo();
    void redo();

    // Shape commands on the active page.
    void add_shape(ShapeKind kind, std::optional<Point> at = std::nullopt);
    void add_connected_shape(uint64_t source, ShapeKind kind, PortSide side);
    void align_selection(AlignMode mode);
    void delete_selection();
    void duplicate_selection();
    void reorder_shape(bool to_back);

    // Files. save and save_as return the message the caller shows on failure.
    void open_path(std::filesystem::path path);
    Status save();
    Status save_as();

    // Runs the action now when the drawing is clean, else parks it for the
    // unsaved-changes window (replacing any parked action).
    void request_action(PendingAction action);
    void perform_action(PendingAction action);

    // Opens args[1] when it names an existing file that opens; failures are silent.
    // args[0] is the program itself.
    void open_from_command_line(const std::vector<std::filesystem::path>& args);
};

// The application object as it starts: settings loaded, template 0, the default
// wizard input, the wizard window open unless the settings skip it.
EditorApp new_editor_state();

// A path as UTF-8 text for messages and the recent files; bytes that are not valid
// UTF-8 become U+FFFD.
std::string path_display_text(const std::filesystem::path& path);

// The dialogs' filter lists.
const std::vector<EditorDialogs::Filter>& open_dialog_filters();
const std::vector<EditorDialogs::Filter>& save_dialog_filters();

}  // namespace tolvane
