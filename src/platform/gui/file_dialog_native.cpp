/*
 * Shows the system's open, save and folder dialogs and turns the user's answer into a
 * DialogResult: a chosen path, a cancel or a failure with its text. The three provider methods all
 * go through run_dialog, which has one body for Windows (COM file dialogs) and one for GTK, picked
 * at compile time. Both block until the dialog is closed and take their file patterns from
 * patterns_of. Dismissing the dialog is reported as a cancel, not as a failure.
 */
#include "platform/gui/file_dialog.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shobjidl.h>
#else
#include <gtk/gtk.h>
#endif

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/wide_text.h"

namespace tolvane {

namespace {

// Patterns of one filter in both cases: "*.vsdx" and "*.VSDX" ("*" alone matches everything).
std::vector<std::string> patterns_of(const FileFilter& filter) {
    std::vector<std::string> out;
    for (const auto& ext : filter.extensions) {
        // An empty extension is treated like "*", so it never becomes the pattern "*.".
        if (ext.empty() || ext == "*") {
            out.push_back("*");
            continue;
        }
        std::string lower, upper;
        for (char c : ext) {
            // Only ASCII letters change case; other bytes, such as those of UTF-8 text, pass
            // through as they are.
            lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
            upper.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        }
        out.push_back("*." + lower);
        // An extension without letters, such as "001", has one form and is listed once.
        if (upper != lower) out.push_back("*." + upper);
    }
    return out;
}

enum class Kind { Open, Save, Folder };

#ifdef _WIN32

// Pairs CoInitializeEx with CoUninitialize. S_FALSE (COM already initialised on this thread) is a
// success too and has to be balanced; a failed call must not be.
struct ComScope {
    HRESULT hr;
    ComScope() : hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

// Owns one COM reference and releases it at the end of the scope. out() overwrites the pointer
// without releasing it, so it is meant for a pointer that is still empty.
template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

DialogResult run_dialog(Kind kind, const std::string& title, const std::vector<FileFilter>& filters,
                        const std::string& default_name, const std::optional<std::filesystem::path>& folder) {
    // Declared before every ComPtr here, so it is destroyed after them: the interfaces are
    // released while COM is still initialised.
    ComScope com;
    // RPC_E_CHANGED_MODE means the thread already runs COM in another mode; COM is usable then, so
    // the dialog is still tried.
    if (FAILED(com.hr) && com.hr != RPC_E_CHANGED_MODE)
        return DialogResult::fail("ファイルダイアログを表示できません（COM を初期化できません）");
    ComPtr<IFileDialog> dialog;
    const HRESULT created =
        kind == Kind::Save
            ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                               reinterpret_cast<void**>(dialog.out()))
            : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                               reinterpret_cast<void**>(dialog.out()));
    if (FAILED(created) || !dialog.p) return DialogResult::fail("ファイルダイアログを表示できません");

    FILEOPENDIALOGOPTIONS opts = 0;
    dialog->GetOptions(&opts);
    // Added to the dialog's own defaults, which were read first. FOS_FORCEFILESYSTEM limits the
    // choice to items with a file system path, needed for the path query at the end;
    // FOS_NOCHANGEDIR keeps browsing from changing the process's working directory.
    opts |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
    if (kind == Kind::Folder) opts |= FOS_PICKFOLDERS;
    if (kind == Kind::Open) opts |= FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST;
    if (kind == Kind::Save) opts |= FOS_OVERWRITEPROMPT;
    dialog->SetOptions(opts);
    if (!title.empty()) dialog->SetTitle(widen(title).c_str());

    std::vector<std::wstring> names, specs;
    for (const auto& f : filters) {
        std::string spec;
        // Windows takes the patterns of one filter as a single string, for example
        // "*.vsdx;*.VSDX".
        for (const auto& p : patterns_of(f)) spec += (spec.empty() ? "" : ";") + p;
        names.push_back(widen(f.name));
        specs.push_back(widen(spec));
    }
    std::vector<COMDLG_FILTERSPEC> spec_list;
    // The specs only point into names and specs, so both vectors must be complete by now: growing
    // them later could move the strings and leave the pointers dangling.
    for (size_t i = 0; i < names.size(); ++i) spec_list.push_back({names[i].c_str(), specs[i].c_str()});
    if (kind != Kind::Folder && !spec_list.empty())
        dialog->SetFileTypes(static_cast<UINT>(spec_list.size()), spec_list.data());
    if (kind == Kind::Save && !default_name.empty()) dialog->SetFileName(widen(default_name).c_str());
    // The dialog appends the extension itself, so its overwrite prompt sees the final name.
    if (kind == Kind::Save && !filters.empty() && !filters.front().extensions.empty() &&
        filters.front().extensions.front() != "*")
        dialog->SetDefaultExtension(widen(filters.front().extensions.front()).c_str());
    if (folder) {
        ComPtr<IShellItem> item;
        // A folder that cannot be resolved is skipped, and the dialog opens where it would by
        // default.
        if (SUCCEEDED(SHCreateItemFromParsingName(folder->wstring().c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void**>(item.out()))))
            dialog->SetFolder(item.p);
    }

    // Show runs modally and returns when the dialog closes. The owner is the calling thread's
    // active window, or none if it has no such window.
    const HRESULT shown = dialog->Show(GetActiveWindow());
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return DialogResult::cancel();
    if (FAILED(shown)) return DialogResult::fail("ファイルダイアログを表示できません");
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.out())) || !result.p) return DialogResult::cancel();
    PWSTR path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return DialogResult::fail("選択された場所はファイルシステム上にありません");
    // The shell allocated the string: copy it into the path first, then free it with
    // CoTaskMemFree.
    std::filesystem::path chosen(path);
    CoTaskMemFree(path);
    return DialogResult::choose(chosen);
}

#else

// GTK runs in-process, started on first use. It must not switch the C locale (numbers would be
// printed and parsed with a decimal comma), and without a session bus GSettings would flood
// warnings through dconf.
bool gtk_ready() {
    // The static runs the setup once and keeps its outcome, so a failed start is not tried again.
    static const bool ready = [] {
        // The last argument, FALSE, leaves a GSETTINGS_BACKEND that is already set alone.
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
        // Has an effect only before GTK is initialised, so it must stay ahead of gtk_init_check.
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) == TRUE;
    }();
    return ready;
}

void pump_gtk_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// Asks whether to replace an existing file; true means go ahead, without a question if nothing is
// found at the path.
bool confirm_overwrite(GtkWindow* parent, const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    GtkWidget* ask = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                            "「%s」は既に存在します。上書きしますか？",
                                            path_to_utf8(path.filename()).c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(ask), "キャンセル", GTK_RESPONSE_CANCEL, "上書き", GTK_RESPONSE_ACCEPT, nullptr);
    // Closing the question by other means, such as Escape, gives another response and so counts as
    // no.
    const bool yes = gtk_dialog_run(GTK_DIALOG(ask)) == GTK_RESPONSE_ACCEPT;
    gtk_widget_destroy(ask);
    return yes;
}

DialogResult run_dialog(Kind kind, const std::string& title, const std::vector<FileFilter>& filters,
                        const std::string& default_name, const std::optional<std::filesystem::path>& folder) {
    if (!gtk_ready()) return DialogResult::fail("ファイルダイアログを表示できません（GTK を初期化できません。ディスプレイがありません）");
    const GtkFileChooserAction action = kind == Kind::Save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : kind == Kind::Folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                               : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, action, "キャンセル", GTK_RESPONSE_CANCEL,
                                                    kind == Kind::Save ? "保存" : "開く", GTK_RESPONSE_ACCEPT,
                                                    nullptr);
    if (!dialog) return DialogResult::fail("ファイルダイアログを表示できません");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (kind == Kind::Save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!default_name.empty()) gtk_file_chooser_set_current_name(chooser, default_name.c_str());
    }
    if (folder) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
    // Folder selection has no use for file patterns.
    if (kind != Kind::Folder) {
        for (const auto& f : filters) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.name.c_str());
            for (const auto& p : patterns_of(f)) gtk_file_filter_add_pattern(filter, p.c_str());
            gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the reference
        }
    }
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    DialogResult result = DialogResult::cancel();
    // Each pass shows the same dialog again, until a choice is accepted or the user leaves it; any
    // other response keeps the initial cancel.
    while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(chooser);
        if (!name) break;
        const std::filesystem::path chosen(name);
        g_free(name);
        // The chooser confirmed overwriting the name as typed; the extension added afterwards
        // can name another file that exists, and that one must not be replaced unasked.
        const std::filesystem::path final_path = kind == Kind::Save ? with_default_extension(chosen, filters) : chosen;
        // If "plan" becomes "plan.vsdx" and that file exists, a refusal returns to the dialog for
        // another name. An unchanged name was already covered by the chooser's own question.
        if (final_path != chosen && !confirm_overwrite(GTK_WINDOW(dialog), final_path)) continue;
        result = DialogResult::choose(chosen);
        break;
    }
    gtk_widget_destroy(dialog);
    pump_gtk_events();  // lets the dialog's window actually disappear
    return result;
}

#endif

class NativeFileDialogs final : public FileDialogProvider {
public:
    DialogResult open_file(const OpenFileRequest& r) override {
        return run_dialog(Kind::Open, r.title, r.filters, {}, r.folder);
    }
    DialogResult save_file(const SaveFileRequest& r) override {
        return run_dialog(Kind::Save, r.title, r.filters, r.default_name, r.folder);
    }
    DialogResult pick_folder(const FolderRequest& r) override {
        return run_dialog(Kind::Folder, r.title, {}, {}, r.folder);
    }
};

}  // namespace

// Created on the first call and kept until the program ends, so callers may hold on to the
// reference.
FileDialogProvider& native_file_dialogs() {
    static NativeFileDialogs dialogs;
    return dialogs;
}

}  // namespace tolvane
