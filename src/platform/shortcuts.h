#pragma once
// Shortcuts to a program: .lnk files written by PowerShell on Windows, freedesktop
// .desktop launchers on Linux.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tolvane {

// The text made safe inside a PowerShell single-quoted string: every character PowerShell
// reads as a single quote (U+0027, U+2018, U+2019, U+201A, U+201B) is written twice.
std::string quote_ps_literal(std::string_view text);

// The PowerShell script that writes the shortcut `link` to `target`, started in `working_dir`.
std::string shortcut_script(const std::filesystem::path& link, const std::filesystem::path& target,
                            const std::filesystem::path& working_dir);

// The .desktop launcher that starts `target` in `working_dir`.
std::string desktop_launcher(const std::filesystem::path& target, const std::filesystem::path& working_dir);

// Writes one shortcut. Windows: PowerShell with the script above, waited for; a failure when
// PowerShell could not be started or the link file is not there after it ended (its exit
// status is not examined). Linux: the launcher written to `link` with its executable bit.
Status create_shortcut(const std::filesystem::path& link, const std::filesystem::path& target,
                       const std::filesystem::path& working_dir);

}  // namespace tolvane
