// Prints where the setup windows draw their widgets, laid out exactly as the programs do
// (same fonts, visuals and window size), so the smoke test can click them by label.
// Usage: tolvane_setup_probe installer|uninstaller confirm|done [result lines]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/gui/headless.h"
#include "installer_window.h"
#include "setup_shell.h"
#include "uninstaller_window.h"

using namespace tolvane;

namespace {

template <class Window>
int probe(const SetupShellStyle& style, bool done, int lines) {
    ui::HeadlessHarness::Options options;
    options.display_size = ImVec2(static_cast<float>(style.inner_width), static_cast<float>(style.inner_height));
    options.real_fonts = false;
    Window window;
    Viewport viewport;
    ui::HeadlessHarness harness(options, [&] {
        viewport.begin_frame(false);
        window.update(viewport);
    });
    register_jp_font();
    apply_setup_visuals();
    window.app.finished = done;
    for (int i = 0; i < lines; ++i) window.app.log.push_back("✓ " + std::to_string(i));
    harness.frames(4);
    for (const ui::WidgetRecord& w : ui::widgets()) {
        ImVec2 c = w.rect.GetCenter();
        std::printf("%d %d\t%s\n", static_cast<int>(c.x), static_cast<int>(c.y), std::string(ui::visible_label(w.label)).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s installer|uninstaller confirm|done [lines]\n", argv[0]);
        return 2;
    }
    bool done = std::strcmp(argv[2], "done") == 0;
    int lines = argc > 3 ? std::atoi(argv[3]) : 0;
    if (std::strcmp(argv[1], "installer") == 0) return probe<InstallerWindow>(installer_shell_style, done, lines);
    return probe<UninstallerWindow>(uninstaller_shell_style, done, lines);
}
