#pragma once
// The JSON drawing format (.tolv, .json and the model part of a package).
#include <filesystem>
#include <string>
#include <string_view>

#include "model/model.h"
#include "model/read_budget.h"
#include "base/result.h"

namespace tolvane {

// The drawing as pretty-printed JSON; the error is the JSON writer's message.
Result<std::string> document_to_json(const DiagramDocument& doc);

// Reads a drawing; the error is the reader's message with " at line {} column {}". Pages,
// shapes and connectors are taken from the budget; past it the reading stops with the
// budget's reason and budget.exceeded() set.
Result<DiagramDocument> document_from_json(std::string_view text, ReadBudget& budget);
Result<DiagramDocument> document_from_json(std::string_view text);  // with a budget of its own

// Reads the bytes of a drawing file; the error is "読み込みエラー: {}" for bytes that are not
// UTF-8 text or a drawing beyond the budget, "JSON解析エラー: {}" for text that is no drawing.
Result<DiagramDocument> load_json_bytes(std::string_view bytes);

// Reads a drawing file; the error is "読み込みエラー: {}" or "JSON解析エラー: {}".
Result<DiagramDocument> load_json_document(const std::filesystem::path& path);

}  // namespace tolvane
