#pragma once
// The JSON drawing format (.tolv, .json and the model part of a package).
#include <filesystem>
#include <string>
#include <string_view>

#include "model/model.h"
#include "base/result.h"

namespace tolvane {

// The drawing as pretty-printed JSON; the error is the JSON writer's message.
Result<std::string> document_to_json(const DiagramDocument& doc);

// Reads a drawing; the error is the reader's message with " at line {} column {}".
Result<DiagramDocument> document_from_json(std::string_view text);

// Reads a drawing file; the error is "読み込みエラー: {}" or "JSON解析エラー: {}".
Result<DiagramDocument> load_json_document(const std::filesystem::path& path);

}  // namespace tolvane
