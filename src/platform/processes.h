#pragma once
// Starting other programs: waited for, or left running on their own.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tolvane {

// One argument quoted by the standard Windows rules, so that the program's argument
// splitter gives back exactly `arg` (UTF-8 in, UTF-8 out).
std::string windows_quote_argument(std::string_view arg);
// The whole command line: the program, then each argument, separated by single blanks.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& args);

// Starts the program with the arguments and waits until it ends; gives its exit status,
// or the system's reason when it could not be started.
Result<int> run_process_waited(const std::filesystem::path& program, const std::vector<std::string>& args);

// Starts the program with the arguments and returns at once; nothing is kept of the
// started process. Fails with the system's reason when it could not be started.
Status start_process_detached(const std::filesystem::path& program, const std::vector<std::string>& args);

// The running program's own file, when the system tells it.
std::optional<std::filesystem::path> own_program_path();

// The command text cmd runs to remove `dir` two seconds from now, or nothing when the
// folder's text could change what cmd does (a double quote, a percent sign or a control
// character would end the quoted path or expand into something else).
std::optional<std::string> delayed_removal_command(const std::filesystem::path& dir);

// Removes `dir` with all its contents about two seconds from now, in a process of its own
// that outlives this program (Windows: cmd with rmdir; Linux: sh with rm, the folder passed
// as an argument). Fails when that process could not be started.
Status remove_folder_later(const std::filesystem::path& dir);

// The path as text for the user: the system's usual separators, characters that cannot be
// shown replaced by U+FFFD.
std::string display_path(const std::filesystem::path& path);

// The system's text for an error code (UTF-8 on every platform).
std::string error_text(const std::error_code& ec);

}  // namespace tolvane
