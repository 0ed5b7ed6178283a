// Bodies of the text-edit and unsaved-changes windows.
#include <imgui.h>

#include <algorithm>

#include "app/gui/editor_frame.h"
#include "app/gui/fonts.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"

namespace tolvane {

namespace {
// Frame in which the text-edit window opened; the caret goes to the end when the field becomes
// active right after (a later click into the field places it where clicked).
int g_opened_frame = -10;
}  // namespace

void show_text_edit_window(std::string& edit_buffer, bool& ok, bool& cancel) {
    ui::text("表示するテキストを入力してください:");
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    const ImGuiStyle& style = ImGui::GetStyle();
    const float height = ImGui::GetTextLineHeight() * 3.0f + style.FramePadding.y * 2.0f;
    // Enter starts a new line; only the buttons end the editing. The field takes the keyboard
    // as the window opens, so typing can start at once.
    if (ImGui::IsWindowAppearing()) {
        ImGui::SetKeyboardFocusHere();
        g_opened_frame = ImGui::GetFrameCount();
    }
    const ImGuiID field = ImGui::GetID(ui::label("##edit_buffer"));
    ui::keep_text_on_escape(field);
    ui::input_text_multiline("##edit_buffer", &edit_buffer, ImVec2(360.0f, height));
    if (ImGui::GetFrameCount() - g_opened_frame <= 2 && ImGui::GetActiveID() == field &&
        ImGui::GetCurrentContext()->ActiveIdPreviousFrame != field) {
        if (ImGuiInputTextState* state = ImGui::GetInputTextState(field)) state->ReloadUserBufAndMoveToEnd();
    }
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    if (ui::button("✓ 確定 (OK)")) ok = true;
    ImGui::SameLine();
    if (ui::button("キャンセル")) cancel = true;
}

void show_unsaved_dialog(EditorApp& app, const PendingAction& action) {
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // A long title wraps, so the window stays inside the screen with its whole message.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float room = ImGui::GetMainViewport()->WorkSize.x - 2.0f * (style.DisplaySafeAreaPadding.x + style.WindowPadding.x);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(room, 100.0f));
    panel::wrapped_text("図面「" + app.document.title + "」にはまだ保存されていない変更があります。", 14.0f, true);
    ImGui::PopTextWrapPos();
    ui::text("終了または切り替える前に、変更を保存しますか？");
    ImGui::Dummy(ImVec2(0.0f, 12.0f));

    ui::push_font(fonts::body_points, true);  // strong, at the ordinary size
    const bool save_clicked = ui::button("💾 保存して続行 (Save)");
    ui::pop_font();
    if (save_clicked) {
        Status saved = app.save();
        if (saved) {
            app.pending_action.reset();
            app.perform_action(action);
        } else {
            app.status = saved.error();  // the action stays parked, the window open
        }
    }
    ImGui::SameLine();
    if (ui::button("🗑 保存しない (Don't Save)")) {
        app.dirty = false;
        app.pending_action.reset();
        app.perform_action(action);
    }
    ImGui::SameLine();
    if (ui::button("キャンセル (Cancel)")) app.pending_action.reset();
}

}  // namespace tolvane
