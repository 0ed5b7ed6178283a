#pragma once
// The native window runner: one GLFW window with an OpenGL 3 context and Dear ImGui on top.
// The editor and the setup programs hand it their options and an app factory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

struct ImGuiContext;

namespace tolvane {

// A window icon: rows top to bottom, 4 bytes a pixel (R, G, B, A), not premultiplied.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct WindowOptions {
    std::string app_name;     // the program's name (X11 class, Wayland app id)
    std::string title;        // initial title; an app may replace it every frame
    int inner_width = 1280;   // client area size in screen coordinates
    int inner_height = 720;
    int min_inner_width = 0;  // 0: no minimum
    int min_inner_height = 0;
    WindowIcon icon;          // empty: the system's default icon
    int frames_after_input = 3;  // frames rendered after the last input before waiting
};

// Commands an app gives its window during one frame.
class Viewport {
public:
    // Sent every frame; the window is only retitled when the text changes.
    void set_title(std::string title);
    // True in the frame in which the user, the system or request_close asked to close the window.
    bool close_requested() const { return close_requested_; }
    // Keeps the window open although a close was requested in this frame.
    void cancel_close() { cancel_close_ = true; }
    // Asks to close the window: the next frame reports close_requested(), which may still be cancelled.
    void request_close() { request_close_ = true; }
    // Renders further frames without waiting for input (animations, deferred work).
    void request_repaint() { repaint_ = true; }

    // Runner side.
    void begin_frame(bool close_requested);
    const std::string& title() const { return title_; }
    bool title_changed() const { return title_changed_; }
    bool close_cancelled() const { return cancel_close_; }
    bool close_asked() const { return request_close_; }
    bool repaint_requested() const { return repaint_; }

private:
    std::string title_;
    bool title_changed_ = false;
    bool close_requested_ = false;
    bool cancel_close_ = false;
    bool request_close_ = false;
    bool repaint_ = false;
};

// What the runner calls once per frame, between ImGui::NewFrame and ImGui::Render.
class WindowApp {
public:
    virtual ~WindowApp() = default;
    virtual void update(Viewport& viewport) = 0;
    // Between frames, before the next one starts (fonts take in faces for characters met).
    virtual void between_frames() {}
};

// Given to the factory once, before the first frame. Fonts registered here (see app/gui/fonts.h)
// are rasterised on demand as frames draw them.
struct CreationContext {
    ImGuiContext* gui = nullptr;
};

using AppFactory = std::function<std::unique_ptr<WindowApp>(CreationContext&)>;

// Opens the window, runs frames until it closes, then tears everything down. Renders on input
// and for a few frames after it, otherwise waits. Fails (no display, no OpenGL 3 context)
// before the factory is called; the error text says what could not be started.
Status run_window(const WindowOptions& options, const AppFactory& factory);

}  // namespace tolvane
