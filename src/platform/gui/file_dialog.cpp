/*
 * Sends the open, save and folder requests to one replaceable provider, and completes the file
 * name a save dialog returns. The provider is looked up on each call, so a replacement takes
 * effect from the next dialog.
 */
#include "platform/gui/file_dialog.h"

namespace tolvane {

namespace {
// Not owned: an installed provider must outlive its use. Null selects the native dialogs.
FileDialogProvider* g_provider = nullptr;
}

FileDialogProvider& file_dialog_provider() { return g_provider ? *g_provider : native_file_dialogs(); }

void set_file_dialog_provider(FileDialogProvider* provider) { g_provider = provider; }

// Remembering the previous provider lets scopes nest, provided they end in reverse order.
ScopedFileDialogProvider::ScopedFileDialogProvider(FileDialogProvider& provider) : previous_(g_provider) {
    g_provider = &provider;
}

ScopedFileDialogProvider::~ScopedFileDialogProvider() { g_provider = previous_; }

std::filesystem::path with_default_extension(const std::filesystem::path& chosen,
                                             const std::vector<FileFilter>& filters) {
    if (chosen.empty() || filters.empty() || filters.front().extensions.empty()) return chosen;
    const std::string& ext = filters.front().extensions.front();
    if (ext.empty() || ext == "*") return chosen;
    // ".hidden" has no extension in std::filesystem terms, "x." has one (the lone dot).
    if (chosen.has_extension()) return chosen;
    std::filesystem::path out = chosen;
    // Appends to the name itself, where /= would add a path component.
    out += "." + ext;
    return out;
}

DialogResult open_file_dialog(const OpenFileRequest& request) { return file_dialog_provider().open_file(request); }

DialogResult save_file_dialog(const SaveFileRequest& request) {
    DialogResult r = file_dialog_provider().save_file(request);
    if (r.chosen()) r.path = with_default_extension(r.path, request.filters);
    return r;
}

DialogResult pick_folder_dialog(const FolderRequest& request) { return file_dialog_provider().pick_folder(request); }

}  // namespace tolvane
