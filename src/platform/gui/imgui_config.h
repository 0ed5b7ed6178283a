#pragma once
// The project's Dear ImGui configuration, used by the library and by every file that includes it.

// Characters above U+FFFF (emoji, CJK extension B) are kept and drawn as themselves.
#define IMGUI_USE_WCHAR32
// Glyphs are rasterised by FreeType (misc/freetype), on demand at the size they are drawn at.
#define IMGUI_ENABLE_FREETYPE
// Only the interfaces of this version: names kept for older code are left out.
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS
