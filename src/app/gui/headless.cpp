#include "app/gui/headless.h"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "app/gui/fonts.h"
#include "platform/gui/window_runner.h"

namespace tolvane::ui {

namespace {

// The editor's fonts are built once per process and shared by every harness.
ImFontAtlas* shared_atlas(bool real_fonts) {
    static ImFontAtlas* real = nullptr;
    static ImFontAtlas* plain = nullptr;
    ImFontAtlas*& slot = real_fonts ? real : plain;
    if (!slot) {
        slot = new ImFontAtlas();
        if (real_fonts) {
            fonts::register_font_candidates(*slot, fonts::editor_font_candidates());
        } else {
            slot->AddFontDefault();
            slot->Build();
        }
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        slot->GetTexDataAsRGBA32(&pixels, &w, &h);
        slot->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    }
    return slot;
}

// The same key map the GLFW backend installs, so code reading io.KeysDown[GLFW_KEY_*] or the
// ImGuiKey_ entries behaves alike in tests and in the window.
void set_key_map(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = GLFW_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
}

}  // namespace

HeadlessHarness::HeadlessHarness(std::function<void()> ui) : HeadlessHarness(Options{}, std::move(ui)) {}

HeadlessHarness::HeadlessHarness(Options options, std::function<void()> ui)
    : options_(options), ui_(std::move(ui)) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(shared_atlas(options_.real_fonts));
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = options_.display_size;
    io.DeltaTime = options_.frame_seconds;
    // As the real runner: draw lists past 65,536 vertices take vertex offsets, no assert.
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors | ImGuiBackendFlags_RendererHasVtxOffset;
    set_key_map(io);
    if (previous) ImGui::SetCurrentContext(previous);
    ImGui::SetCurrentContext(context_);
}

HeadlessHarness::~HeadlessHarness() {
    if (ImGui::GetCurrentContext() == context_) ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(context_);
}

void HeadlessHarness::make_current() const { ImGui::SetCurrentContext(context_); }

ImGuiIO& HeadlessHarness::io() {
    make_current();
    return ImGui::GetIO();
}

void HeadlessHarness::frame() { frame(ui_); }

void HeadlessHarness::frame(const std::function<void()>& ui) {
    make_current();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = options_.display_size;
    io.DeltaTime = static_cast<float>(options_.frame_seconds + extra_time_);
    // As the runner does between frames: glyphs for the characters noted in the last frame.
    if (fonts::add_noted_glyphs(io.Fonts)) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    if (!keys_.empty()) {
        keys_.apply(io.KeysDown);
        update_key_modifiers(io);
    }
    enter_presses_focused_buttons(io);  // as the runner does
    ImGui::NewFrame();
    std::fill(std::begin(io.NavInputs), std::end(io.NavInputs), 0.0f);
    if (ui) ui();
    ImGui::Render();
    time_ += options_.frame_seconds + extra_time_;
    extra_time_ = 0.0;
    ++frame_count_;
}

void HeadlessHarness::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void HeadlessHarness::move_pointer(ImVec2 pos) { io().MousePos = pos; }
void HeadlessHarness::press(int button) { io().MouseDown[button] = true; }
void HeadlessHarness::release(int button) { io().MouseDown[button] = false; }
void HeadlessHarness::scroll(float wheel) { io().MouseWheel += wheel; }

ImVec2 HeadlessHarness::centre_of(std::string_view label) const {
    make_current();
    const WidgetRecord* w = find_widget(label);
    return w ? w->rect.GetCenter() : ImVec2(-1.0f, -1.0f);
}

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

void HeadlessHarness::set_mods(unsigned mods) {
    ImGuiIO& io = this->io();
    io.KeyCtrl = (mods & ModCtrl) != 0;
    io.KeyShift = (mods & ModShift) != 0;
    io.KeyAlt = (mods & ModAlt) != 0;
    io.KeySuper = (mods & ModSuper) != 0;
    io.KeysDown[GLFW_KEY_LEFT_CONTROL] = io.KeyCtrl;
    io.KeysDown[GLFW_KEY_LEFT_SHIFT] = io.KeyShift;
    io.KeysDown[GLFW_KEY_LEFT_ALT] = io.KeyAlt;
    io.KeysDown[GLFW_KEY_LEFT_SUPER] = io.KeySuper;
}

void HeadlessHarness::key_down(int glfw_key) { io().KeysDown[glfw_key] = true; }
void HeadlessHarness::key_up(int glfw_key) { io().KeysDown[glfw_key] = false; }

void HeadlessHarness::press_key(int glfw_key, unsigned mods) {
    if (frame_count_ == 0) frame();
    set_mods(mods);
    key_down(glfw_key);
    frame();
    key_up(glfw_key);
    set_mods(ModNone);
    frame();
}

void HeadlessHarness::deliver_key(int glfw_key, int action, const char* layout_name) {
    keys_.push(layout_key(glfw_key, layout_name), action);
}

void HeadlessHarness::type_text(std::string_view utf8) {
    if (frame_count_ == 0) frame();
    io().AddInputCharactersUTF8(std::string(utf8).c_str());
    frame();
}

void HeadlessHarness::advance_time(double seconds) { extra_time_ += seconds; }

namespace {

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
