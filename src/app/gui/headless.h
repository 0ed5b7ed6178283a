#pragma once
// A Dear ImGui context without window or GL, for tests and benchmarks: frames are fed with
// simulated pointer, keys and time through the toolkit's input queue, as the GLFW backend feeds
// it in the window (with the runner's ChordGuard in front), and widgets are found by label
// through the UI layer's registry. Key codes are GLFW's.
#include <imgui.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/gui/ui.h"
#include "platform/gui/file_dialog.h"
#include "platform/gui/key_taps.h"

namespace tolvane::ui {

enum KeyMods : unsigned { ModNone = 0, ModCtrl = 1, ModShift = 2, ModAlt = 4, ModSuper = 8 };

class HeadlessHarness {
public:
    struct Options {
        ImVec2 display_size{1360.0f, 840.0f};
        float frame_seconds = 1.0f / 60.0f;  // simulated time per frame
        bool real_fonts = true;  // the editor's fonts (built once per process), else ImGui's default
    };

    explicit HeadlessHarness(std::function<void()> ui = {});
    HeadlessHarness(Options options, std::function<void()> ui = {});
    ~HeadlessHarness();
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    // The UI drawn by frames that are not given one.
    void set_ui(std::function<void()> ui) { ui_ = std::move(ui); }

    // One frame: NewFrame, the UI, Render; then simulated time advances by frame_seconds.
    void frame();
    void frame(const std::function<void()>& ui);
    void frames(int count);

    // Pointer. Each takes effect in the next frame.
    void move_pointer(ImVec2 pos);
    void press(int button = 0);
    void release(int button = 0);
    void scroll(float wheel);

    // Gestures, each running its own frames (a first frame is run when none ran yet). False when
    // no widget of that label was drawn in the last frame.
    bool click(std::string_view label, int button = 0);
    void click_at(ImVec2 pos, int button = 0);
    bool double_click(std::string_view label);
    void double_click_at(ImVec2 pos);
    // Press at `from`, move to `to` in `steps` frames, release.
    void drag(ImVec2 from, ImVec2 to, int steps = 4);
    bool hover(std::string_view label);

    // Keys: GLFW key codes. press_key runs a frame with the key down and one with it up.
    void press_key(int glfw_key, unsigned mods = ModNone);
    void key_down(int glfw_key);
    void key_up(int glfw_key);
    void set_mods(unsigned mods);
    // A key event as the window delivers it (GLFW's PRESS = 1, RELEASE = 0, REPEAT = 2), with the
    // name the user's layout gives the key (null: none), translated and queued as the backend does;
    // the next frames take it as the toolkit's queue and the runner's ChordGuard allow.
    void deliver_key(int glfw_key, int action, const char* layout_name = nullptr);
    bool keys_waiting() const;
    // Types UTF-8 text into the focused field (one frame).
    void type_text(std::string_view utf8);

    // Adds simulated time to the next frame (e.g. to part two clicks by more than the double-click time).
    void advance_time(double seconds);
    double time() const { return time_; }
    int frame_count() const { return frame_count_; }
    ImGuiContext* context() const { return context_; }
    ImGuiIO& io();

    // Registry of the last frame.
    const WidgetRecord* find(std::string_view label) const { return find_widget(label); }
    ImVec2 centre_of(std::string_view label) const;

private:
    void make_current() const;

    Options options_;
    std::function<void()> ui_;
    void key_event(int glfw_key, bool down);

    ImGuiContext* context_ = nullptr;
    double time_ = 0.0;
    double extra_time_ = 0.0;  // added to the next frame's delta
    int frame_count_ = 0;
    ChordGuard chords_;
    std::set<int> keys_down_;  // GLFW keys held, as glfwGetKey reports them
};

// What a renderer does with a frame's texture requests, without a GPU: every texture is created,
// updated or destroyed at once.
void accept_texture_requests(ImDrawData* data);

// A file-dialog provider answering from queues, recording what was asked.
class FakeFileDialogs : public FileDialogProvider {
public:
    std::deque<DialogResult> open_answers, save_answers, folder_answers;  // empty: Cancelled
    std::vector<OpenFileRequest> open_requests;
    std::vector<SaveFileRequest> save_requests;
    std::vector<FolderRequest> folder_requests;

    DialogResult open_file(const OpenFileRequest& request) override;
    DialogResult save_file(const SaveFileRequest& request) override;
    DialogResult pick_folder(const FolderRequest& request) override;
};

}  // namespace tolvane::ui
