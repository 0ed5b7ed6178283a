/*
 * Drives Dear ImGui frames from code, with neither a window nor a renderer. Each harness has a
 * context of its own on a font atlas shared through shared_atlas; input calls queue events on that
 * context, and frame() delivers them, runs the UI function and answers the texture requests a
 * renderer would serve. The click, drag and key helpers are built from those two steps, so the
 * events and frames they produce come in a fixed order. File dialogs are replaced by queues of
 * prepared answers that also record what was asked.
 */
#include "app/gui/headless.h"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

#include "app/gui/fonts.h"

// The GLFW backend's key table (defined there; not declared in its header).
ImGuiKey ImGui_ImplGlfw_KeyToImGuiKey(int keycode, int scancode);

namespace tolvane::ui {

namespace {

// The editor's fonts, registered once per process and shared by every harness. An atlas that no
// context owns is brought to each frame by the code that shares it (a Debug build asserts
// otherwise), with a frame count that only grows.
struct SharedAtlas {
    ImFontAtlas* atlas = nullptr;
    // Counts the frames of all harnesses on this atlas together: after three frames of one
    // harness, the first frame of a second passes 4.
    int frames = 0;
};

// The two slots are filled on first use and kept apart, so a harness with the plain font neither
// loads the real faces nor changes their atlas.
SharedAtlas& shared_atlas(bool real_fonts) {
    static SharedAtlas real, plain;
    SharedAtlas& slot = real_fonts ? real : plain;
    if (!slot.atlas) {
        slot.atlas = new ImFontAtlas();
        if (real_fonts) {
            fonts::register_font_candidates(*slot.atlas, fonts::editor_font_candidates());
        } else {
            slot.atlas->AddFontDefault();
        }
    }
    return slot;
}

// The backend's translation of a key to the letter or digit the user's layout prints on it.
int layout_translated(int key, const char* name) {
    // Only printable keys have names (glfwGetKeyName); the keypad keeps its own codes.
    if (key >= GLFW_KEY_ESCAPE || (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_EQUAL)) return key;
    // Only a one-byte name can be translated; a letter such as é takes two bytes in UTF-8 and
    // leaves the key as it was.
    if (!name || !name[0] || name[1]) return key;
    const char c = name[0];
    const char char_names[] = "`-=[]\\,;\'./";
    const int char_keys[] = {GLFW_KEY_GRAVE_ACCENT, GLFW_KEY_MINUS,     GLFW_KEY_EQUAL,     GLFW_KEY_LEFT_BRACKET,
                             GLFW_KEY_RIGHT_BRACKET, GLFW_KEY_BACKSLASH, GLFW_KEY_COMMA,     GLFW_KEY_SEMICOLON,
                             GLFW_KEY_APOSTROPHE,   GLFW_KEY_PERIOD,    GLFW_KEY_SLASH};
    if (c >= '0' && c <= '9') return GLFW_KEY_0 + (c - '0');
    if (c >= 'A' && c <= 'Z') return GLFW_KEY_A + (c - 'A');
    if (c >= 'a' && c <= 'z') return GLFW_KEY_A + (c - 'a');
    // The two tables run in parallel, 11 entries each. The check on name[0] above also matters
    // here: strchr finds the terminator for a zero character, which would give index 11, one past
    // the last key.
    if (const char* p = std::strchr(char_names, c)) return char_keys[p - char_names];
    return key;
}

}  // namespace

// Does the renderer's bookkeeping without uploading pixels: a new texture gets a made-up id and
// pending updates count as done. Ids start at 1 because 0 is ImGui's default invalid id, and the
// counter is shared by all callers, so no two textures get the same one.
void accept_texture_requests(ImDrawData* data) {
    if (!data || !data->Textures) return;
    static intptr_t next_id = 1;
    for (ImTextureData* tex : *data->Textures) {
        if (tex->Status == ImTextureStatus_WantCreate) {
            tex->SetTexID(static_cast<ImTextureID>(next_id++));
            tex->SetStatus(ImTextureStatus_OK);
        } else if (tex->Status == ImTextureStatus_WantUpdates) {
            tex->SetStatus(ImTextureStatus_OK);
        } else if (tex->Status == ImTextureStatus_WantDestroy && tex->UnusedFrames > 0) {
            // A texture dropped in this very frame may still be used by its draw lists, so the
            // request is left standing until UnusedFrames is above zero.
            tex->SetTexID(ImTextureID_Invalid);
            tex->SetStatus(ImTextureStatus_Destroyed);
        }
    }
}

HeadlessHarness::HeadlessHarness(std::function<void()> ui) : HeadlessHarness(Options{}, std::move(ui)) {}

HeadlessHarness::HeadlessHarness(Options options, std::function<void()> ui)
    : options_(options), ui_(std::move(ui)) {
    context_ = ImGui::CreateContext(shared_atlas(options_.real_fonts).atlas);
    // CreateContext leaves a context that is already current in place, so with a second harness
    // this call is needed before GetIO.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // A null name keeps ImGui from loading or saving window settings in the working folder, so one
    // run cannot affect the next.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = options_.display_size;
    io.DeltaTime = options_.frame_seconds;
    // As the real runner's backends: draw lists past 65,536 vertices take vertex offsets, and the
    // font textures grow as glyphs are rasterised.
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors | ImGuiBackendFlags_RendererHasVtxOffset |
                       ImGuiBackendFlags_RendererHasTextures;
}

HeadlessHarness::~HeadlessHarness() {
    // When another harness is current, it stays so.
    if (ImGui::GetCurrentContext() == context_) ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(context_);
}

void HeadlessHarness::make_current() const { ImGui::SetCurrentContext(context_); }

ImGuiIO& HeadlessHarness::io() {
    make_current();
    return ImGui::GetIO();
}

void HeadlessHarness::frame() { frame(ui_); }

// The order is fixed: the atlas changes before NewFrame starts using it, and texture requests are
// answered after Render, when the draw data is complete. An empty `ui` still gives a full frame,
// which is enough to deliver queued input.
void HeadlessHarness::frame(const std::function<void()>& ui) {
    make_current();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = options_.display_size;
    io.DeltaTime = static_cast<float>(options_.frame_seconds + extra_time_);
    // As the runner does between frames: faces for the characters no face had.
    fonts::add_faces_for_missing_characters(io.Fonts);
    SharedAtlas& shared = shared_atlas(options_.real_fonts);
    ImFontAtlasUpdateNewFrame(shared.atlas, ++shared.frames, true);
    chords_.before_new_frame();
    ImGui::NewFrame();
    chords_.after_new_frame();
    if (ui) ui();
    ImGui::Render();
    accept_texture_requests(ImGui::GetDrawData());
    time_ += options_.frame_seconds + extra_time_;
    extra_time_ = 0.0;
    ++frame_count_;
}

void HeadlessHarness::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// The input calls only queue events; the UI sees them at the next frame().
void HeadlessHarness::move_pointer(ImVec2 pos) { io().AddMousePosEvent(pos.x, pos.y); }
void HeadlessHarness::press(int button) { io().AddMouseButtonEvent(button, true); }
void HeadlessHarness::release(int button) { io().AddMouseButtonEvent(button, false); }
void HeadlessHarness::scroll(float wheel) { io().AddMouseWheelEvent(0.0f, wheel); }

// Gives (-1, -1) for an unknown label, so callers that act on the position look the label up
// first.
ImVec2 HeadlessHarness::centre_of(std::string_view label) const {
    make_current();
    const WidgetRecord* w = find_widget(label);
    return w ? w->rect.GetCenter() : ImVec2(-1.0f, -1.0f);
}

// Move, press and release each get a frame, so the widget is hovered before the button goes down
// and sees both edges of the click. The extra first frame lets the UI lay itself out once.
void HeadlessHarness::click_at(ImVec2 pos, int button) {
    if (frame_count_ == 0) frame();
    move_pointer(pos);
    frame();
    press(button);
    frame();
    release(button);
    frame();
}

bool HeadlessHarness::click(std::string_view label, int button) {
    if (frame_count_ == 0) frame();
    make_current();
    if (!find_widget(label)) return false;
    click_at(centre_of(label), button);
    return true;
}

// The presses are two frames apart, so twice frame_seconds must stay below ImGui's double-click
// time. Time added by advance_time is spent in the move's frame and does not come between them.
void HeadlessHarness::double_click_at(ImVec2 pos) {
    if (frame_count_ == 0) frame();
    move_pointer(pos);
    frame();
    for (int i = 0; i < 2; ++i) {
        press(0);
        frame();
        release(0);
        frame();
    }
}

bool HeadlessHarness::double_click(std::string_view label) {
    if (frame_count_ == 0) frame();
    make_current();
    if (!find_widget(label)) return false;
    double_click_at(centre_of(label));
    return true;
}

// Takes steps + 3 frames after any first one. From x = 0 to 100 in 4 steps the pointer stops at
// 25, 50, 75 and 100; a count below 1 becomes 1, which also avoids dividing by zero.
void HeadlessHarness::drag(ImVec2 from, ImVec2 to, int steps) {
    if (frame_count_ == 0) frame();
    move_pointer(from);
    frame();
    press(0);
    frame();
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move_pointer(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frame();
    }
    release(0);
    frame();
}

bool HeadlessHarness::hover(std::string_view label) {
    if (frame_count_ == 0) frame();
    make_current();
    if (!find_widget(label)) return false;
    move_pointer(centre_of(label));
    frame();
    return true;
}

// As the backend's key callback: the modifiers as GLFW reports them held, then the key.
void HeadlessHarness::key_event(int glfw_key, bool down) {
    ImGuiIO& io = this->io();
    if (down)
        keys_down_.insert(glfw_key);
    else
        keys_down_.erase(glfw_key);
    // Read after the set is updated, so pressing Ctrl itself already reports the modifier. Either
    // side counts: releasing left Ctrl while right Ctrl is down keeps it held.
    const auto held = [&](int a, int b) { return keys_down_.count(a) > 0 || keys_down_.count(b) > 0; };
    io.AddKeyEvent(ImGuiMod_Ctrl, held(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL));
    io.AddKeyEvent(ImGuiMod_Shift, held(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT));
    io.AddKeyEvent(ImGuiMod_Alt, held(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT));
    io.AddKeyEvent(ImGuiMod_Super, held(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER));
    io.AddKeyEvent(ImGui_ImplGlfw_KeyToImGuiKey(glfw_key, 0), down);
}

// A key's press and release need the same `layout_name`: pressed as Q with the name "a" it is
// stored as A, and a release without the name would leave A held.
void HeadlessHarness::deliver_key(int glfw_key, int action, const char* layout_name) {
    constexpr int kRelease = 0, kPress = 1, kRepeat = 2;
    const int key = layout_translated(glfw_key, layout_name);
    // ImGui ignores an event that does not change a key's state, so a repeat that should count as
    // a press is sent as up, then down. Other repeats send nothing.
    if (action == kRepeat && repeat_counts_as_press(glfw_key)) {
        key_event(key, false);
        key_event(key, true);
    } else if (action == kPress || action == kRelease) {
        key_event(key, action == kPress);
    }
}

bool HeadlessHarness::keys_waiting() const {
    make_current();
    return chords_.waiting();
}

// `mods` is the whole wanted state, not a change: with left Ctrl held, ModShift alone releases
// Ctrl and presses Shift. Only the left keys are looked at, so a right one put down with key_down
// stays down.
void HeadlessHarness::set_mods(unsigned mods) {
    const std::pair<unsigned, int> keys[] = {{ModCtrl, GLFW_KEY_LEFT_CONTROL},
                                             {ModShift, GLFW_KEY_LEFT_SHIFT},
                                             {ModAlt, GLFW_KEY_LEFT_ALT},
                                             {ModSuper, GLFW_KEY_LEFT_SUPER}};
    for (const auto& [mod, key] : keys) {
        const bool want = (mods & mod) != 0;
        if (want != (keys_down_.count(key) > 0)) key_event(key, want);
    }
}

void HeadlessHarness::key_down(int glfw_key) { key_event(glfw_key, true); }
void HeadlessHarness::key_up(int glfw_key) { key_event(glfw_key, false); }

void HeadlessHarness::press_key(int glfw_key, unsigned mods) {
    if (frame_count_ == 0) frame();
    set_mods(mods);
    key_down(glfw_key);
    frame();
    key_up(glfw_key);
    // Also releases a left modifier that was held with key_down before the call.
    set_mods(ModNone);
    frame();
}

void HeadlessHarness::type_text(std::string_view utf8) {
    if (frame_count_ == 0) frame();
    // The copy supplies the terminating null that a string_view need not have.
    io().AddInputCharactersUTF8(std::string(utf8).c_str());
    frame();
}

// Runs no frame. Calls add up and the next frame takes the whole sum: two calls of 0.5 make that
// frame one second longer, and the one after it is normal again.
void HeadlessHarness::advance_time(double seconds) { extra_time_ += seconds; }

namespace {

// The request is recorded even when no answer is left. With one answer queued and two calls, the
// first call gets it, the second gets cancel, and both requests can be inspected.
template <class Request>
DialogResult record_and_answer(std::vector<Request>& requests, std::deque<DialogResult>& answers,
                               const Request& request) {
    requests.push_back(request);
    if (answers.empty()) return DialogResult::cancel();
    DialogResult r = answers.front();
    answers.pop_front();
    return r;
}

}  // namespace

// Each kind of dialog has its own queue, so an answer meant for a save is not used up by an open.
DialogResult FakeFileDialogs::open_file(const OpenFileRequest& request) {
    return record_and_answer(open_requests, open_answers, request);
}

DialogResult FakeFileDialogs::save_file(const SaveFileRequest& request) {
    return record_and_answer(save_requests, save_answers, request);
}

DialogResult FakeFileDialogs::pick_folder(const FolderRequest& request) {
    return record_and_answer(folder_requests, folder_answers, request);
}

}  // namespace tolvane::ui
