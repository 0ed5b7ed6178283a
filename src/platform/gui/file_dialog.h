#pragma once
// Native modal file dialogs (GTK 3 on Linux, the shell's file dialog on Windows), behind a
// provider that tests replace with a fake. They block the calling (GUI) thread until closed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// One entry of a dialog's type list; extensions without the dot, e.g. {"vsdx"}. "*" matches all.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct OpenFileRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::optional<std::filesystem::path> folder;  // folder shown first
};

struct SaveFileRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::string default_name;  // file name proposed in the name field (UTF-8)
    std::optional<std::filesystem::path> folder;
};

struct FolderRequest {
    std::string title;
    std::optional<std::filesystem::path> folder;
};

enum class DialogOutcome { Chosen, Cancelled, Failed };

struct DialogResult {
    DialogOutcome outcome = DialogOutcome::Cancelled;
    std::filesystem::path path;  // set when Chosen
    std::string error;           // set when Failed: a Japanese message fit for the status bar

    bool chosen() const { return outcome == DialogOutcome::Chosen; }
    static DialogResult choose(std::filesystem::path p) { return {DialogOutcome::Chosen, std::move(p), {}}; }
    static DialogResult cancel() { return {DialogOutcome::Cancelled, {}, {}}; }
    static DialogResult fail(std::string message) { return {DialogOutcome::Failed, {}, std::move(message)}; }
};

class FileDialogProvider {
public:
    virtual ~FileDialogProvider() = default;
    virtual DialogResult open_file(const OpenFileRequest& request) = 0;
    virtual DialogResult save_file(const SaveFileRequest& request) = 0;
    virtual DialogResult pick_folder(const FolderRequest& request) = 0;
};

// The system's dialogs. Without a display they fail with a message instead of crashing.
FileDialogProvider& native_file_dialogs();

// The provider the functions below use: the native one unless a test installed another.
FileDialogProvider& file_dialog_provider();
void set_file_dialog_provider(FileDialogProvider* provider);  // nullptr: back to native

// Installs a provider for a scope (tests).
class ScopedFileDialogProvider {
public:
    explicit ScopedFileDialogProvider(FileDialogProvider& provider);
    ~ScopedFileDialogProvider();
    ScopedFileDialogProvider(const ScopedFileDialogProvider&) = delete;
    ScopedFileDialogProvider& operator=(const ScopedFileDialogProvider&) = delete;

private:
    FileDialogProvider* previous_;
};

DialogResult open_file_dialog(const OpenFileRequest& request);
// A chosen name typed without an extension gets the first filter's first extension.
DialogResult save_file_dialog(const SaveFileRequest& request);
DialogResult pick_folder_dialog(const FolderRequest& request);

// The save dialog's extension rule on its own: "x" with filters {svg} becomes "x.svg";
// "x.txt", "x." and a filter list without a concrete extension leave the path alone.
std::filesystem::path with_default_extension(const std::filesystem::path& chosen,
                                             const std::vector<FileFilter>& filters);

}  // namespace tolvane
