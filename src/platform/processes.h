#pragma once
// Starting other programs: waited for, or left running on their own.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/error_text.h"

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

// The command text cmd runs for remove_folder_later: it reads the folder from the variable
// TOLVANE_REMOVE_DIR, never from its own text, so that no folder name can change what it does.
std::string delayed_removal_command();

// Removes `dir` with all its contents in a process of its own, once this program has ended:
// that process waits for the end (its standard input is a pipe that only this program holds
// open), then tries once a second, for a minute, while files in the folder are still in use
// (Windows: cmd with rmdir; Linux: sh with rm, the folder passed as an argument). It runs in
// the system folder (Windows) or the root folder (Linux), never in the folder it removes.
// Fails when that process could not be started.
Status remove_folder_later(const std::filesystem::path& dir);

// Lets the removals started so far go ahead now, as if this program had ended.
void release_delayed_removals();

// The path as text for the user: the system's usual separators, characters that cannot be
// shown replaced by U+FFFD.
std::string display_path(const std::filesystem::path& path);

}  // namespace tolvane
