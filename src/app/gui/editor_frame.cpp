/*
 * Runs one frame of the editor: it reads the keys, draws the panels and floating windows with
 * ImGui, and turns what the user did into commands on EditorApp. update_editor sets the order:
 * close guard, shortcuts, panels around the canvas, then the wizard, text-edit and unsaved-changes
 * windows, and last the close request. EditorApp carries state between these steps, so a text edit
 * requested by the canvas, or an action parked in a panel, opens its window later in the same
 * frame. Startup goes through create_app, which needs the ImGui context current before it
 * registers fonts and builds the application object.
 */
#include "app/gui/editor_frame.h"

#include <algorithm>
#include <imgui.h>

#include "app/app_icon.h"
#include "app/gui/fonts.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panels.h"
#include "app/gui/theme.h"
#include "app/gui/ui.h"
#include "canvas/gui/canvas_widget.h"
#include "platform/gui/file_dialog.h"

namespace tolvane {

namespace {

ThemePalette current_palette(const EditorApp& app) { return theme_palette(app.config.theme); }

// Hands a close request over once: the flag is cleared first, so one Exit action asks the viewport
// to close a single time.
void forward_close_request(EditorApp& app, Viewport& viewport) {
    if (!app.close_requested) return;
    app.close_requested = false;
    viewport.request_close();
}

// Turns a dialog result into the Pick the commands read. A Pick with neither path nor error means
// cancelled, so a failure without a message gets a default one; otherwise it would look like a
// cancel.
EditorDialogs::Pick to_pick(const DialogResult& result) {
    switch (result.outcome) {
        case DialogOutcome::Chosen: return {result.path, {}};
        case DialogOutcome::Cancelled: return {};
        case DialogOutcome::Failed: return {std::nullopt, result.error.empty() ? "ファイルダイアログを開けません" : result.error};
    }
    // Reached only by a value outside the three enumerators; it counts as cancelled.
    return {};
}

// Keeps the order of the filters, which matters for saving: the first filter supplies the
// extension for a name typed without one.
std::vector<FileFilter> to_filters(const std::vector<EditorDialogs::Filter>& filters) {
    std::vector<FileFilter> out;
    for (const auto& f : filters) out.push_back(FileFilter{f.name, f.extensions});
    return out;
}

}  // namespace

ShortcutInput poll_shortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    ShortcutInput keys;
#ifdef __APPLE__
    // On macOS either key works as the command modifier, so both Cmd+Z and Ctrl+Z undo.
    keys.command = io.KeySuper || io.KeyCtrl;
#else
    keys.command = io.KeyCtrl;
#endif
    keys.shift = io.KeyShift;
    // IsKeyPressed repeats by default, so holding a key reports it again at the repeat rate: a
    // held Ctrl+Z keeps undoing.
    keys.z = ImGui::IsKeyPressed(ImGuiKey_Z);
    keys.y = ImGui::IsKeyPressed(ImGuiKey_Y);
    keys.s = ImGui::IsKeyPressed(ImGuiKey_S);
    keys.o = ImGui::IsKeyPressed(ImGuiKey_O);
    keys.n = ImGui::IsKeyPressed(ImGuiKey_N);
    keys.d = ImGui::IsKeyPressed(ImGuiKey_D);
    keys.delete_key = ImGui::IsKeyPressed(ImGuiKey_Delete);
    keys.backspace = ImGui::IsKeyPressed(ImGuiKey_Backspace);
    return keys;
}

// Each branch returns as soon as its command has run, so the order of the tests is the priority
// when several keys arrive in one frame.
void run_shortcuts(EditorApp& app, const ShortcutInput& keys) {
    if (keys.command) {
        // Tested before plain Z, which ignores Shift: the other way round, Ctrl+Shift+Z would undo
        // instead of redo.
        if (keys.z && keys.shift) return app.redo();
        if (keys.z) return app.undo();
        if (keys.y) return app.redo();
        if (keys.s) {
            Status saved = app.save();
            // The message of a failed save goes to the status bar; the drawing stays open as it
            // was.
            if (!saved) app.status = saved.error();
            return;
        }
        if (keys.o) return app.request_action(PendingAction::open_dialog());
        if (keys.n) return app.request_action(PendingAction::new_blank());
        if (keys.d) return app.duplicate_selection();
    }
    // Also reached with the command modifier held when none of the keys above was pressed, so
    // Ctrl+Delete deletes the selection too.
    if (keys.delete_key || keys.backspace) app.delete_selection();
}

void show_canvas_panel(const ThemePalette& palette, EditorApp& app) {
    CanvasSettings settings;
    settings.palette = &palette;
    settings.grid_size = app.config.grid_size;
    settings.tool = app.tool;
    settings.grid_visibility = app.config.grid_visibility;
    settings.snap_mode = app.config.snap_mode;
    settings.ruler_visibility = app.config.ruler_visibility;
    settings.line_height_per_em = fonts::line_height_per_em();

    // A move or a resize can start only while the canvas holds the primary button and no drag
    // runs yet: only those frames copy the drawing for its snapshot, not the frames of a drag or
    // of a button held elsewhere.
    std::optional<DiagramDocument> before;
    if (app.canvas.primary_held && !app.canvas.primary_dragging) before = app.document;

    // The canvas marks the page changed itself when a gesture changes it.
    DiagramPage& page = current_page_unmarked(app.document);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImRect region(origin, ImVec2(origin.x + avail.x, origin.y + avail.y));
    ui::record_rect("canvas_region", 0, region);
    // New connectors are appended at the end, so after the canvas has run, every index from this
    // count on is a connector drawn in this frame.
    const size_t connectors_before = page.connectors.size();
    CanvasOutput output = show_canvas({{region.Min.x, region.Min.y}, {region.Max.x, region.Max.y}}, page, app.canvas,
                                      app.canvas_scratch, app.selection, app.selected_connector, settings);
    // Ending a connector drag changes nothing but the connectors appended, so the drawing before
    // that frame is the drawing without them.
    if (!output.no_snapshot && !before && page.connectors.size() > connectors_before) {
        // Rebuilds the earlier drawing from the changed one. With 3 connectors before and 4 after,
        // the copy loses index 3 and is left with the first 3.
        before = app.document;
        auto& connectors = current_page_mut(*before).connectors;
        connectors.erase(connectors.begin() + static_cast<std::ptrdiff_t>(connectors_before), connectors.end());
    }
    // A drawn connector takes the page's largest id + 1; keep later shapes from reusing it.
    for (size_t i = connectors_before; i < page.connectors.size(); ++i)
        app.document.next_id = std::max(app.document.next_id, page.connectors[i].id + 1);

    // Comes before the placement below, so the canvas's own change is recorded ahead of anything
    // add_shape does.
    if (!output.no_snapshot && before) app.push_undo_snapshot(std::move(*before));
    if (!output.not_modified) app.dirty = true;
    // The range check guards the cast: only a number below kShapeKindCount becomes a ShapeKind.
    if (output.place_kind != kNoPlacement && output.place_kind < kShapeKindCount) {
        app.add_shape(static_cast<ShapeKind>(output.place_kind), output.place_at);
        // Back to the select tool, so each choice of a shape tool places one shape.
        app.tool = kToolSelect;
    }
    const DiagramPage& active = current_page_unmarked(app.document);
    // Fills the buffer and the target together; update_editor sees the target later in this frame
    // and opens the window. An id not on the active page opens nothing.
    if (output.edit_shape_text) {
        for (const DiagramShape& s : active.shapes) {
            if (s.id != *output.edit_shape_text) continue;
            app.edit_buffer = s.text;
            app.text_edit_target = TextEditTarget::shape_text(s.id);
            break;
        }
    }
    // Runs after the shape case, so if both requests arrive and both ids are found, the label is
    // the one edited.
    if (output.edit_connector_label) {
        for (const DiagramConnector& c : active.connectors) {
            if (c.id != *output.edit_connector_label) continue;
            app.edit_buffer = c.label;
            app.text_edit_target = TextEditTarget::connector_label(c.id);
            break;
        }
    }
}

void update_editor(EditorApp& app, Viewport& viewport) {
    // Set at the start of the frame, so a change made during this frame shows its " *" in the next
    // one.
    viewport.set_title("Tolvane - " + app.document.title + (app.dirty ? " *" : ""));

    // Holds back a close from the window itself while there are unsaved changes and parks Exit in
    // its place, replacing any action already parked. With a clean drawing or confirm_close off,
    // the close goes ahead.
    if (viewport.close_requested() && app.dirty && app.confirm_close) {
        viewport.cancel_close();
        app.pending_action = PendingAction::exit();
    }

    // Shortcuts only while no window is open and no text field has the keyboard.
    if (app.text_edit_target.is_none() && app.wizard_hidden && !app.pending_action &&
        !ImGui::GetIO().WantTextInput)
        run_shortcuts(app, poll_shortcuts());

    // The palette is fetched again between panels, so a theme chosen in one panel already
    // colours the panels after it.
    ThemePalette palette = current_palette(app);
    ui::begin_top_panel("toolbar_panel", ui::PanelFrame{palette.slot[0], 0.0f, 0, ImVec2(12, 6)});
    show_toolbar(app, palette.slot[1]);
    ui::end_panel();
    ui::begin_top_panel("ribbon_panel", ui::PanelFrame{palette.slot[2], 1.0f, palette.slot[3], ImVec2(10, 6)});
    show_ribbon(app, palette.slot[12]);
    ui::end_panel();

    palette = current_palette(app);
    ui::begin_bottom_panel("status_bar_panel", ui::PanelFrame{palette.slot[13], 0.0f, 0, ImVec2(12, 4)});
    show_status_bar(app, palette.slot[14]);
    ui::end_panel();
    ui::begin_bottom_panel("page_tabs_panel", ui::PanelFrame{palette.slot[2], 1.0f, palette.slot[3], ImVec2(10, 4)});
    show_page_tabs(app);
    ui::end_panel();

    palette = current_palette(app);
    ui::begin_left_panel("stencil_panel", ui::PanelFrame{palette.slot[4], 1.0f, palette.slot[3], ImVec2(8, 8)},
                         ui::SidePanelWidth{245.0f, 200.0f, 340.0f});
    show_stencil_panel(app);
    ui::end_panel();

    palette = current_palette(app);
    ui::begin_right_panel("inspector_panel", ui::PanelFrame{palette.slot[4], 1.0f, palette.slot[3], ImVec2(10, 10)},
                          ui::SidePanelWidth{275.0f, 230.0f, 380.0f});
    show_inspector_panel(app);
    ui::end_panel();

    palette = current_palette(app);
    ui::begin_central_panel("central_panel", ui::PanelFrame{});
    // Drawn after the surrounding panels, because the canvas fills whatever content region is left
    // to it.
    show_canvas_panel(palette, app);
    ui::end_panel();

    const ImGuiViewport* screen = ImGui::GetMainViewport();
    const ImVec2 centre = screen->GetCenter();

    if (!app.wizard_hidden) {
        bool open = true;
        ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        // The width applies only until ImGui has a size for this window; a height of 0 fits the
        // content.
        ImGui::SetNextWindowSize(ImVec2(680.0f, 0.0f), ImGuiCond_FirstUseEver);
        if (ui::begin_window("🪄 Tolvane かんたん作図ウィザード ＆ テンプレート", &open,
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove))
            show_wizard_window(app, current_palette(app).slot[12]);
        // Called whatever begin_window returned, as ImGui needs every begun window ended, even one
        // whose body is skipped.
        ui::end_window();
        // The title bar's close button clears the local flag; storing the result in wizard_hidden
        // keeps the window shut and lets the shortcuts run again.
        if (!open) app.wizard_hidden = true;
    }

    if (!app.text_edit_target.is_none()) {
        bool ok = false, cancel = false;
        ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        if (ui::begin_window("✏ テキストの編集", nullptr,
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_AlwaysAutoResize))
            show_text_edit_window(app.edit_buffer, ok, cancel);
        ui::end_window();
        if (ok) {
            // Must come before the switch, since it records the drawing as it stands: taken later,
            // undo would bring back the new text.
            app.push_undo_snapshot();  // also when nothing will change
            const TextEditTarget target = app.text_edit_target;
            switch (target.kind) {
                case TextEditTarget::Kind::ShapeText:
                    // Looks the shape up by id on the current page. If it is no longer there, the
                    // text is dropped and dirty keeps its value.
                    for (DiagramShape& s : current_page_mut(app.document).shapes) {
                        if (s.id != target.id) continue;
                        s.text = app.edit_buffer;
                        app.dirty = true;
                        break;
                    }
                    break;
                case TextEditTarget::Kind::ConnectorLabel:
                    for (DiagramConnector& c : current_page_mut(app.document).connectors) {
                        if (c.id != target.id) continue;
                        c.label = app.edit_buffer;
                        app.dirty = true;
                        break;
                    }
                    break;
                case TextEditTarget::Kind::PageName:
                    // For page names the id is an index: with 3 pages only 0 to 2 pass.
                    if (target.id < app.document.pages.size()) {
                        std::string_view trimmed = trim_unicode_space(app.edit_buffer);
                        // A name of nothing but spaces leaves the old one in place, and the window
                        // still closes.
                        if (!trimmed.empty()) {
                            // The trimmed view points into edit_buffer, so the page gets its own
                            // string.
                            app.document.pages[target.id].name = std::string(trimmed);
                            app.dirty = true;
                        }
                    }
                    break;
                case TextEditTarget::Kind::None: break;
            }
            app.text_edit_target = TextEditTarget::none();
        } else if (cancel) {
            // Cancelling leaves the drawing alone; the old buffer text remains until the next
            // request overwrites it.
            app.text_edit_target = TextEditTarget::none();
        }
    }

    // An action parked earlier in this frame shows the unsaved-changes window at once. It is
    // modal: until it is answered nothing else takes input, so no other window can cover it, no
    // second request can replace the action and no edit can slip past the question.
    constexpr const char* kUnsavedTitle = "⚠ 未保存の変更確認 - Tolvane";
    if (app.pending_action) ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (ui::begin_modal(kUnsavedTitle, app.pending_action.has_value(),
                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                            ImGuiWindowFlags_AlwaysAutoResize)) {
        // A copy, not a reference: show_unsaved_dialog resets pending_action before it performs
        // the action, which would leave a reference dangling.
        const PendingAction action = *app.pending_action;
        show_unsaved_dialog(app, action);
        // Every answer but a failed save clears the parked action, and that closes the popup.
        // After a failed save the action is still there, so the question stays open.
        if (!app.pending_action) ImGui::CloseCurrentPopup();
        ui::end_modal();
    }

    // Last in the frame, so an Exit performed by a shortcut, a panel or the unsaved-changes window
    // reaches the viewport without waiting for the next frame.
    forward_close_request(app, viewport);
}

EditorDialogs::Pick PlatformEditorDialogs::pick_open_file(const std::string& title, const std::vector<Filter>& filters) {
    OpenFileRequest request;
    request.title = title;
    request.filters = to_filters(filters);
    return to_pick(open_file_dialog(request));
}

EditorDialogs::Pick PlatformEditorDialogs::pick_save_file(const std::string& title, const std::string& default_name,
                                                          const std::vector<Filter>& filters) {
    SaveFileRequest request;
    request.title = title;
    request.filters = to_filters(filters);
    request.default_name = default_name;
    return to_pick(save_file_dialog(request));
}

// Faces are added here and not in update, which is in the middle of drawing text with the fonts.
void EditorWindowApp::between_frames() { fonts::add_faces_for_missing_characters(); }

std::unique_ptr<EditorWindowApp> new_editor_app() {
    auto window_app = std::make_unique<EditorWindowApp>();
    window_app->app = new_editor_state();
    // Set after the assignment above, which replaces the whole EditorApp and would wipe the
    // pointer. It points into the same heap object, and EditorWindowApp cannot be copied or moved,
    // so it stays valid as long as the app does.
    window_app->app.dialogs = &window_app->dialogs;
    // Needs the settings loaded by new_editor_state, and a current ImGui context.
    apply_theme(window_app->app.config.theme);
    return window_app;
}

std::unique_ptr<WindowApp> create_app(CreationContext& context, const std::vector<std::filesystem::path>& args) {
    // Must precede the GetIO call below, which works on the current context. Without a context
    // from the runner, the one already current is used.
    if (context.gui) ImGui::SetCurrentContext(context.gui);
    // Arrow keys, Space and Enter reach the buttons of the floating windows; the panels opt out.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    fonts::register_editor_fonts();
    auto window_app = new_editor_app();
    // Runs once the application object is complete, so a file that opens replaces the starting
    // drawing and one that fails leaves it in place.
    window_app->app.open_from_command_line(args);
    return window_app;
}

WindowOptions editor_window_options() {
    WindowOptions options;
    options.app_name = "Tolvane";
    options.title = "Tolvane";
    options.inner_width = 1360;
    options.inner_height = 840;
    options.min_inner_width = 960;
    options.min_inner_height = 620;
    // The icon is square: kAppIconSize serves as both width and height, and the pixels from
    // app_icon_rgba must match it.
    options.icon = WindowIcon{kAppIconSize, kAppIconSize, app_icon_rgba()};
    return options;
}

}  // namespace tolvane
