// The editor's entry point: window options and icon, then the runner until the window closes.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/gui/editor_frame.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// The arguments as paths; on Windows from the wide command line so any file name survives.
std::vector<std::filesystem::path> command_line_paths(int argc, char** argv) {
    std::vector<std::filesystem::path> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) args.emplace_back(wide[i]);
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
#endif
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::filesystem::path> args = command_line_paths(argc, argv);
    const tolvane::WindowOptions options = tolvane::editor_window_options();
    tolvane::Status result = tolvane::run_window(options, [&args](tolvane::CreationContext& context) {
        return tolvane::create_app(context, args);
    });
    if (!result) {
        std::fprintf(stderr, "Tolvane: %s\n", result.error().c_str());
        return 1;
    }
    return 0;
}
