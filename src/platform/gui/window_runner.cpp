#include "platform/gui/window_runner.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <GLFW/glfw3.h>
#if defined(_WIN32)
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>
#elif !defined(__APPLE__)
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>
#undef Status  // Xlib's macro; the name is ours
#endif

#include <algorithm>
#include <optional>
#include <string>
#include <cfloat>
#include <cmath>

#include "platform/gui/draw_data_split.h"
#include "platform/gui/key_taps.h"

namespace tolvane {

void Viewport::set_title(std::string title) {
    if (title != title_) {
        title_ = std::move(title);
        title_changed_ = true;
    }
}

void Viewport::begin_frame(bool close_requested) {
    title_changed_ = false;
    close_requested_ = close_requested;
    cancel_close_ = false;
    request_close_ = false;
    repaint_ = false;
}

namespace {

// Frames still to render without waiting; input callbacks top it up.
int g_frames_left = 0;
int g_frames_after_input = 3;

void note_input() { g_frames_left = g_frames_after_input; }

GLFWwindow* g_window = nullptr;

// Runs before the backend's own key callback, which takes presses and releases only.
void on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    note_input();
    if (action == GLFW_REPEAT && window == g_window && repeat_counts_as_press(key)) {
        ImGui_ImplGlfw_KeyCallback(window, key, scancode, GLFW_RELEASE, mods);
        ImGui_ImplGlfw_KeyCallback(window, key, scancode, GLFW_PRESS, mods);
    }
}

// The monitor's content scale (1.5 at 144 dpi): the interface is laid out in points, which the
// window shows this many pixels wide, with fonts rasterised at that density.
float g_scale = 1.0f;

float content_scale(GLFWwindow* window) {
    float x = 1.0f, y = 1.0f;
    glfwGetWindowContentScale(window, &x, &y);
    return std::isfinite(x) && x >= 0.5f && x <= 8.0f ? x : 1.0f;
}

// Takes the backend's place for the pointer: window coordinates become points.
void on_cursor_pos_in_points(GLFWwindow* window, double x, double y) {
    ImGui_ImplGlfw_CursorPosCallback(window, x / g_scale, y / g_scale);
}

// The backend also reads the pointer itself (when the window has the focus but not the pointer):
// those positions, queued from event `first` on, are scaled here.
void pointer_read_by_backend_in_points(unsigned int first) {
    if (g_scale == 1.0f) return;
    for (ImGuiInputEvent& e : ImGui::GetCurrentContext()->InputEventsQueue) {
        if (e.EventId < first || e.Type != ImGuiInputEventType_MousePos || e.MousePos.PosX == -FLT_MAX) continue;
        e.MousePos.PosX /= g_scale;
        e.MousePos.PosY /= g_scale;
    }
}

// The input method's window is placed in pixels: the caret's place in points is scaled for it.
void (*g_ime_in_pixels)(ImGuiContext*, ImGuiViewport*, ImGuiPlatformImeData*) = nullptr;

void ime_in_points(ImGuiContext* context, ImGuiViewport* viewport, ImGuiPlatformImeData* data) {
    ImGuiPlatformImeData pixels = *data;
    pixels.InputPos = ImVec2(data->InputPos.x * g_scale, data->InputPos.y * g_scale);
    pixels.InputLineHeight = data->InputLineHeight * g_scale;
    g_ime_in_pixels(context, viewport, &pixels);
}

// The smallest size in pixels at the current scale.
void set_size_limits(GLFWwindow* window, const WindowOptions& options) {
    if (options.min_inner_width <= 0 && options.min_inner_height <= 0) return;
    auto pixels = [](int points) { return points > 0 ? static_cast<int>(std::lround(points * g_scale)) : GLFW_DONT_CARE; };
    glfwSetWindowSizeLimits(window, pixels(options.min_inner_width), pixels(options.min_inner_height), GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
}

void on_char(GLFWwindow*, unsigned int) { note_input(); }
void on_mouse_button(GLFWwindow*, int, int, int) { note_input(); }
void on_cursor_pos(GLFWwindow*, double, double) { note_input(); }
void on_scroll(GLFWwindow*, double, double) { note_input(); }
void on_cursor_enter(GLFWwindow*, int) { note_input(); }
void on_focus(GLFWwindow*, int) { note_input(); }
void on_size(GLFWwindow*, int, int) { note_input(); }
void on_refresh(GLFWwindow*) { note_input(); }
void on_close(GLFWwindow*) { note_input(); }

std::string glfw_error_text() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? std::string(": ") + description : std::string();
}

struct GlfwSession {
    bool ok = false;
    GlfwSession() { ok = glfwInit() == GLFW_TRUE; }
    ~GlfwSession() {
        if (ok) glfwTerminate();
    }
};

// Whether the native window still exists: another program (xdotool windowclose) or the end of
// the session may destroy it under us. GLFW does not notice; its size queries then return
// garbage, and on X11 Xlib's default error handler ends the process at the first request.
#if defined(_WIN32)
class WindowWatch {
public:
    explicit WindowWatch(GLFWwindow* window) : handle_(glfwGetWin32Window(window)) {}
    void arm() {}
    bool lost() const { return IsWindow(handle_) == FALSE; }

private:
    HWND handle_;
};
#elif !defined(__APPLE__)
// Errors about our window and its drawable are noted instead of ending the process; all others
// go to the handler that was there before (Xlib's, or the file dialog's toolkit). GLFW 3.3 puts
// Xlib's default back after its own checked requests, so arm() installs ours again. Every frame
// starts with a size query, a round trip that delivers the errors of the requests before it.
class WindowWatch {
public:
    explicit WindowWatch(GLFWwindow* window) : display_(glfwGetX11Display()) {
        window_ = glfwGetX11Window(window);
        drawable_ = glfwGetGLXWindow(window);
        lost_ = false;
        arm();
    }
    ~WindowWatch() {
        // The teardown's requests on a lost window fail as well: collect their errors here.
        arm();
        if (lost_ && display_) XSync(display_, False);
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    void arm() {
        const XErrorHandler before = XSetErrorHandler(on_error);
        if (before != on_error) previous_ = before;
    }
    bool lost() const { return lost_; }

private:
    static int on_error(Display* display, XErrorEvent* event) {
        if (event->resourceid != 0 && (event->resourceid == window_ || event->resourceid == drawable_)) {
            lost_ = true;
            return 0;
        }
        return previous_ ? previous_(display, event) : 0;
    }
    Display* display_;
    static inline ::Window window_ = 0;
    static inline GLXWindow drawable_ = 0;
    static inline bool lost_ = false;
    static inline XErrorHandler previous_ = nullptr;
};
#else
class WindowWatch {
public:
    explicit WindowWatch(GLFWwindow*) {}
    void arm() {}
    bool lost() const { return false; }
};
#endif

// Set when the context is older than OpenGL 3.2 (no base-vertex draws): large draw lists are
// then split before they reach the backend.
DrawDataSplitter* g_splitter = nullptr;

void render_frame(GLFWwindow* window) {
    ImGui::Render();
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImDrawData* data = ImGui::GetDrawData();
    // The split copy keeps the frame's texture requests, which the backend carries out.
    ImGui_ImplOpenGL3_RenderDrawData(g_splitter ? g_splitter->split(data) : data);
    glfwSwapBuffers(window);
}

// The window, its OpenGL context and Dear ImGui on it: set up by the constructor (error() tells
// what could not be started), torn down by the destructor in the reverse order. `options` must
// outlive the session.
class WindowSession {
public:
    explicit WindowSession(const WindowOptions& options);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    const std::string& error() const { return error_; }
    ImGuiContext* gui() const { return context_; }

    // One step: waits for input when idle, then, unless the window is minimised, one frame of the
    // app, rendered. False once the window is to close.
    bool frame(WindowApp& app);

private:
    const WindowOptions& options_;
    std::string error_;
    GlfwSession glfw_;
    GLFWwindow* window_ = nullptr;
    ImGuiContext* context_ = nullptr;
    DrawDataSplitter splitter_;
    std::optional<WindowWatch> watch_;  // from the first frame on, after the app was made
    Viewport viewport_;
    ChordGuard chords_;
};

WindowSession::WindowSession(const WindowOptions& options) : options_(options) {
    if (!glfw_.ok) {
        error_ = "ウィンドウシステムを初期化できません" + glfw_error_text();
        return;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#ifdef __APPLE__
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#endif
    if (!options.app_name.empty()) {
        glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_name.c_str());
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_name.c_str());
    }
    // The sizes given are points: the window opens that many points wide on its monitor (Windows
    // and X11 scale it, and Windows again when it moves to a monitor of another scale).
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    const std::string first_title = options.title.empty() ? options.app_name : options.title;
    window_ = glfwCreateWindow(options.inner_width, options.inner_height, first_title.c_str(), nullptr, nullptr);
    if (!window_) {
        error_ = "OpenGL 3 のウィンドウを作成できません" + glfw_error_text();
        return;
    }
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    g_scale = content_scale(window_);
    set_size_limits(window_, options);
    if (options.icon.width > 0 && options.icon.height > 0 &&
        options.icon.rgba.size() == static_cast<size_t>(options.icon.width) * options.icon.height * 4) {
        GLFWimage image{options.icon.width, options.icon.height, const_cast<unsigned char*>(options.icon.rgba.data())};
        glfwSetWindowIcon(window_, 1, &image);  // unsupported on some platforms (Wayland): ignored there
    }

    // Our callbacks first: the backend chains to them, so every input also schedules frames.
    glfwSetKeyCallback(window_, on_key);
    glfwSetCharCallback(window_, on_char);
    glfwSetMouseButtonCallback(window_, on_mouse_button);
    glfwSetCursorPosCallback(window_, on_cursor_pos);
    glfwSetScrollCallback(window_, on_scroll);
    glfwSetCursorEnterCallback(window_, on_cursor_enter);
    glfwSetWindowFocusCallback(window_, on_focus);
    glfwSetWindowSizeCallback(window_, on_size);
    glfwSetWindowRefreshCallback(window_, on_refresh);
    glfwSetWindowCloseCallback(window_, on_close);

    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is stored through the runner
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGui_ImplGlfw_InitForOpenGL(window_, true);
    glfwSetCursorPosCallback(window_, on_cursor_pos_in_points);  // instead of the backend's; it chains to ours
    ImGuiPlatformIO& platform = ImGui::GetPlatformIO();
    g_ime_in_pixels = platform.Platform_SetImeDataFn;
    if (g_ime_in_pixels) platform.Platform_SetImeDataFn = ime_in_points;
    g_window = window_;
    ImGui_ImplOpenGL3_Init("#version 130");
    // The backend claims vertex offsets only from OpenGL 3.2 on; below that Dear ImGui would
    // assert on a draw list past 65,536 vertices, so claim them and split the lists ourselves.
    g_splitter = nullptr;
    if (!(io.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset)) {
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        g_splitter = &splitter_;
    }

    g_frames_after_input = options.frames_after_input > 0 ? options.frames_after_input : 1;
    g_frames_left = g_frames_after_input;
    viewport_.set_title(first_title);
}

WindowSession::~WindowSession() {
    if (context_) {
        g_splitter = nullptr;
        g_window = nullptr;
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext(context_);
    }
    if (window_) glfwDestroyWindow(window_);
    // Then the members: the watch collects the errors of the teardown on a lost window, and GLFW
    // ends last.
}

bool WindowSession::frame(WindowApp& app) {
    if (!watch_) watch_.emplace(window_);
    if (g_frames_left > 0 || chords_.waiting()) {
        glfwPollEvents();
    } else {
        // Idle: wake for input, or now and then for time-driven widgets (caret blink).
        glfwWaitEventsTimeout(0.5);
    }
    if (g_frames_left > 0) --g_frames_left;

    // A window destroyed from outside ends the program as a close would, without a frame that
    // could not be shown; a zero-sized one (minimised) skips frames until it is back, unless a
    // close is asked for, which the app must still see.
    watch_->arm();
    int width = 0, height = 0;
    glfwGetWindowSize(window_, &width, &height);
    if (watch_->lost()) return false;
    const bool close_requested = glfwWindowShouldClose(window_) == GLFW_TRUE;
    if ((width <= 0 || height <= 0) && !close_requested) {
        g_frames_left = 0;
        return true;
    }
    viewport_.begin_frame(close_requested);
    app.between_frames();
    const float scale = content_scale(window_);
    if (scale != g_scale) {  // moved to a monitor of another scale
        g_scale = scale;
        set_size_limits(window_, options_);
    }
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_NewFrame();
    const unsigned int first_backend_event = ImGui::GetCurrentContext()->InputEventsNextEventId;
    ImGui_ImplGlfw_NewFrame();
    pointer_read_by_backend_in_points(first_backend_event);
    // Points for the interface, pixels for the framebuffer (fonts are rasterised for these).
    const ImVec2 pixels = io.DisplaySize, framebuffer_scale = io.DisplayFramebufferScale;
    io.DisplaySize = ImVec2(pixels.x / g_scale, pixels.y / g_scale);
    io.DisplayFramebufferScale = ImVec2(framebuffer_scale.x * g_scale, framebuffer_scale.y * g_scale);
    chords_.before_new_frame();
    ImGui::NewFrame();
    chords_.after_new_frame();
    app.update(viewport_);
    if (viewport_.title_changed()) glfwSetWindowTitle(window_, viewport_.title().c_str());
    render_frame(window_);

    bool running = true;
    if (close_requested && viewport_.close_cancelled()) {
        glfwSetWindowShouldClose(window_, GLFW_FALSE);
        g_frames_left = g_frames_after_input;
    } else if (close_requested) {
        running = false;
    }
    if (viewport_.close_asked()) {
        glfwSetWindowShouldClose(window_, GLFW_TRUE);
        g_frames_left = g_frames_after_input;  // the next frame reports the request
    }
    if (viewport_.repaint_requested()) g_frames_left = std::max(g_frames_left, 1);
    return running;
}

}  // namespace

Status run_window(const WindowOptions& options, const AppFactory& factory) {
    WindowSession session(options);
    if (!session.error().empty()) return Status::fail(session.error());
    CreationContext creation{session.gui()};
    // Made after the session and so ended before it: the app goes before Dear ImGui and the window.
    std::unique_ptr<WindowApp> app = factory(creation);
    while (app && session.frame(*app)) {
    }
    return Status::ok();
}

}  // namespace tolvane
