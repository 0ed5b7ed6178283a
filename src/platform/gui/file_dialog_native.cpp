#include "platform/gui/file_dialog.h"

namespace tolvane {

namespace {

// Not done yet: the GTK 3 and Windows dialogs.
class NativeFileDialogs final : public FileDialogProvider {
public:
    DialogResult open_file(const OpenFileRequest&) override { return DialogResult::fail("ファイルダイアログは未対応です"); }
    DialogResult save_file(const SaveFileRequest&) override { return DialogResult::fail("ファイルダイアログは未対応です"); }
    DialogResult pick_folder(const FolderRequest&) override { return DialogResult::fail("ファイルダイアログは未対応です"); }
};

}  // namespace

FileDialogProvider& native_file_dialogs() {
    static NativeFileDialogs dialogs;
    return dialogs;
}

}  // namespace tolvane
