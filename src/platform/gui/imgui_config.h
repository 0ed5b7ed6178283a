#pragma once
// The project's Dear ImGui configuration, used by the library and by every file that includes it.

// Characters above U+FFFF (emoji, CJK extension B) are kept and drawn as themselves.
#define IMGUI_USE_WCHAR32
