#include "exchange/exchange.h"

namespace tolvane {

// NOT DONE YET: placeholder bodies so callers can build against the interface.
Status save_document(const DiagramDocument&, const std::filesystem::path&) {
    return Status::fail("ファイル保存エラー: not implemented yet");
}

Result<DiagramDocument> open_document(const std::filesystem::path&) {
    return Result<DiagramDocument>::fail("読み込みエラー: not implemented yet");
}

}  // namespace tolvane
