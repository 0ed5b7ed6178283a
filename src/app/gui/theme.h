#pragma once
// The toolkit's visuals for a theme, and the theme list of the toolbar's combo box.
#include <imgui.h>

#include <string_view>

#include "model/theme_palette.h"
#include "model/settings.h"

namespace tolvane {

// Dear ImGui's stock dark style for the dark theme, the light one otherwise, with the window,
// popup and child backgrounds in slot 4, selections on slot 12 at alpha 64 and frames
// rounded by 4. Replaces the current context's style.
void apply_theme(AppTheme theme);

// The style apply_theme would install, without touching the context.
ImGuiStyle theme_style(AppTheme theme);

// Text colour of a label shown as selected: the accent (slot 12) of the last applied theme.
ImU32 selected_text_color();

// While alive, a selected label draws its text in the accent and keeps its selected background
// under the pointer: the stock hover blue would swallow the accent text.
class SelectedLook {
public:
    explicit SelectedLook(bool selected, ImU32 text_color = 0);
    ~SelectedLook();
    SelectedLook(const SelectedLook&) = delete;
    SelectedLook& operator=(const SelectedLook&) = delete;

private:
    int pushed_ = 0;
};

// A selectable label that draws its text in the accent while selected, as every selected
// label of the editor does.
bool theme_selectable(std::string_view label, bool selected);

// The four theme choices; a click sets the theme, applies it and saves the settings, even
// when it is the current one.
void show_theme_list(AppConfig& config);

}  // namespace tolvane
