/*
 * Carries out the editor's commands on EditorApp: history, shape edits, opening, saving and the
 * actions that replace the drawing. A shape edit first checks that it has something to work on,
 * then stores a snapshot of the whole document and only then changes the page. request_action runs
 * an action at once on a saved drawing and otherwise parks it in pending_action; perform_action
 * does the work. When these replace the drawing, history and selection are emptied with it,
 * because snapshots and ids belong to the old one.
 */
#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "app/editor_app.h"
#include "exchange/exchange.h"
#include "base/utf8.h"
#include "platform/files.h"
#include "wizard/templates.h"

namespace tolvane {
namespace fs = std::filesystem;

namespace {

// The selection as a set, so that a command over a page costs its size, not size × selection.
using IdSet = std::unordered_set<uint64_t>;

// The heap a drawing holds, near enough to bound the history by.
size_t drawing_bytes(const DiagramDocument& d) {
    // A std::string keeps short text inside itself, and the capacity of an empty one tells how
    // much fits there. Only longer text owns heap memory: its capacity and one byte for the
    // terminator. Where the limit is 15, a string with capacity 15 counts 0 and one with capacity
    // 30 counts 31.
    const size_t inline_text = std::string().capacity();
    auto text = [&](const std::string& s) { return s.capacity() > inline_text ? s.capacity() + 1 : 0; };
    // Vectors count by capacity and not by size, because their spare room is allocated as well.
    size_t n = sizeof d + text(d.title) + d.pages.capacity() * sizeof(DiagramPage);
    for (const DiagramPage& p : d.pages) {
        n += text(p.name) + p.shapes.capacity() * sizeof(DiagramShape) + p.connectors.capacity() * sizeof(DiagramConnector);
        for (const DiagramShape& s : p.shapes) n += text(s.text);
        for (const DiagramConnector& c : p.connectors) n += text(c.label);
    }
    return n;
}

// Appends a snapshot, dropping the oldest ones past the limit of snapshots and past the
// history's memory; the newest always stays.
void append_snapshot(std::vector<DiagramDocument>& stack, DiagramDocument snapshot) {
    stack.push_back(std::move(snapshot));
    if (stack.size() > kUndoLimit)
        stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(stack.size() - kUndoLimit));
    // Snapshots of one drawing are much alike: only when the newest, as many times as there
    // are snapshots, passes the bound are they all measured.
    if (stack.size() < 2 || drawing_bytes(stack.back()) * stack.size() <= kUndoMemory) return;
    std::vector<size_t> bytes;
    size_t total = 0;
    for (const DiagramDocument& d : stack) total += bytes.emplace_back(drawing_bytes(d));
    // Sizes are taken off from the oldest end until the rest fits, and `drop + 1` spares the
    // newest even if it alone passes the bound. With a bound of 100 and sizes 50, 40 and 40, the
    // estimate is 120 and the total 130; dropping the first leaves 80.
    size_t drop = 0;
    while (drop + 1 < stack.size() && total > kUndoMemory) total -= bytes[drop++];
    stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(drop));
}

// Fills in the first {} only. The value is not searched, so braces in a file name stay as they
// are, and a pattern without {} comes back unchanged.
std::string format1(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    size_t at = out.find("{}");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace

std::string path_display_text(const fs::path& path) {
#ifdef _WIN32
    // Lone surrogates make the wide-to-UTF-8 conversion throw; show them replaced.
    try {
        return replace_invalid_utf8(path_to_utf8(path));
    } catch (const std::exception&) {
        std::wstring w = path.native();
        for (auto& ch : w)
            if (ch >= 0xD800 && ch <= 0xDFFF) ch = 0xFFFD;
        return replace_invalid_utf8(path_to_utf8(fs::path(w)));
    }
#else
    return replace_invalid_utf8(path.native());
#endif
}

const std::vector<EditorDialogs::Filter>& open_dialog_filters() {
    static const std::vector<EditorDialogs::Filter> filters = {
        {"Visio / Tolvane 図面 (*.vsdx, *.tolv, *.json)", {"vsdx", "tolv", "json"}},
        {"Microsoft Visio (*.vsdx)", {"vsdx"}},
        {"すべてのファイル (*.*)", {"*"}},
    };
    return filters;
}

const std::vector<EditorDialogs::Filter>& save_dialog_filters() {
    static const std::vector<EditorDialogs::Filter> filters = {
        {"Microsoft Visio 図面 (*.vsdx)", {"vsdx"}},
        {"Tolvane JSON (*.tolv)", {"tolv"}},
        {"SVG ベクター画像 (*.svg)", {"svg"}},
    };
    return filters;
}

EditorApp new_editor_state() {
    EditorApp app;
    app.config = load_config();
    app.wizard_hidden = app.config.wizard_startup == WizardStartup::SkipOnStartup;
    // Template 0 is the drawing shown at start; a blank document takes its place if the template
    // cannot be built.
    auto first = build_template(0);
    app.document = first ? std::move(first.value()) : new_document();
    app.wizard = default_wizard_input();
    return app;
}

// Copies the document as it stands, so it has to be called before the change that undo should take
// back.
void EditorApp::push_undo_snapshot() { push_undo_snapshot(document); }

void EditorApp::push_undo_snapshot(DiagramDocument before) {
    append_snapshot(undo_stack, std::move(before));
    // A new edit ends the redo branch: the drawings in it follow from a state that has just been
    // left.
    redo_stack.clear();
}

namespace {

// Moves the current drawing onto `to` and makes the newest drawing of `from` current.
void step_history(EditorApp& app, std::vector<DiagramDocument>& from, std::vector<DiagramDocument>& to) {
    // `from` must not be empty, which undo and redo test before the call. With A and B on the undo
    // stack and C as the document, an undo makes B current, leaves A on the undo stack and puts C
    // on the redo stack.
    DiagramDocument snapshot = std::move(from.back());
    from.pop_back();
    append_snapshot(to, std::move(app.document));
    app.document = std::move(snapshot);
    // The selected ids may be absent from the restored drawing. next_id is part of the document
    // and goes back with it, so an old id could even be given to another shape later.
    app.selection.clear();
    app.selected_connector.reset();
    app.dirty = true;
}

}  // namespace

void EditorApp::undo() {
    if (undo_stack.empty()) {
        status = "これ以上元に戻せません。";
        return;
    }
    step_history(*this, undo_stack, redo_stack);
    status = "操作を元に戻しました (Undo)。";
}

void EditorApp::redo() {
    if (redo_stack.empty()) {
        status = "やり直す操作がありません。";
        return;
    }
    step_history(*this, redo_stack, undo_stack);
    status = "操作をやり直しました (Redo)。";
}

void EditorApp::add_shape(ShapeKind kind, std::optional<Point> at) {
    push_undo_snapshot();
    uint64_t id = document.next_id++;
    DiagramPage& page = current_page_mut(document);
    Point pos;
    if (at) {
        pos = *at;
    } else {
        // Without a given place, new shapes step along a diagonal of eight positions, so that they
        // do not cover each other. With 3 shapes on the page the next goes to (344, 264); with 8
        // it is back at (260, 180).
        float k = static_cast<float>(page.shapes.size() % 8);
        pos = {260.0f + 28.0f * k, 180.0f + 28.0f * k};
    }
    page.shapes.push_back(new_shape(id, kind, pos.x, pos.y, std::string(shape_default_text(kind))));
    selection = {id};
    selected_connector.reset();
    dirty = true;
    status = format1("「{}」を配置しました。", shape_display_name(kind));
}

void EditorApp::add_connected_shape(uint64_t source, ShapeKind kind, PortSide side) {
    // The source is looked up before the snapshot, so an unknown id leaves both the drawing and
    // the history untouched.
    const DiagramPage& probe = current_page_mut(document);
    auto it = std::find_if(probe.shapes.begin(), probe.shapes.end(),
                           [&](const DiagramShape& s) { return s.id == source; });
    if (it == probe.shapes.end()) return;
    // The geometry is copied out because the push_back below may reallocate the shapes and leave
    // `it` dangling.
    const float x = it->x, y = it->y, w = it->width, h = it->height;

    push_undo_snapshot();
    // Shape and connector take two ids in a row: with next_id at 7 the shape gets 7, the connector
    // 8, and the counter goes to 9.
    const uint64_t id = document.next_id;
    const uint64_t connector_id = document.next_id + 1;
    document.next_id += 2;
    // Only Bottom puts the new shape below; any other side puts it to the right. For a source at
    // (100, 100) of 120 x 60 that is (100, 225) or (305, 100). The connector enters at the new
    // shape's top or left side to match.
    const bool below = side == PortSide::Bottom;
    const float nx = below ? x : x + w + 85.0f;
    const float ny = below ? y + h + 65.0f : y;
    DiagramPage& page = current_page_mut(document);
    page.shapes.push_back(new_shape(id, kind, nx, ny, kind == ShapeKind::Decision ? "条件分岐" : "処理"));

    page.connectors.push_back(new_connector(connector_id, source, side, id, below ? PortSide::Top : PortSide::Left));

    selection = {id};
    selected_connector.reset();
    dirty = true;
    status = "新しい図形を追加して自動接続しました！";
}

void EditorApp::align_selection(AlignMode mode) {
    if (selection.size() < 2) {
        status = "整列するには2つ以上の図形を選択してください（Shift+クリックまたはドラッグ選択）。";
        return;
    }
    push_undo_snapshot();
    DiagramPage& page = current_page_mut(document);
    const IdSet selected(selection.begin(), selection.end());
    float left = 0, right = 0, top = 0, bottom = 0;
    // The first selected shape sets the box. Starting from the zeros instead would stretch it to
    // the origin.
    bool any = false;
    for (const DiagramShape& s : page.shapes) {
        if (!selected.contains(s.id)) continue;
        if (!any) {
            left = s.x, right = s.x + s.width, top = s.y, bottom = s.y + s.height;
            any = true;
        } else {
            left = std::min(left, s.x);
            right = std::max(right, s.x + s.width);
            top = std::min(top, s.y);
            bottom = std::max(bottom, s.y + s.height);
        }
    }
    // The box is complete before any shape moves, so the result does not depend on their order.
    // Sizes stay, and only one axis changes. For Center, shapes spanning 0 to 100 and 200 to 260
    // have their middle at 130 and move to x 80 and 100.
    for (DiagramShape& s : page.shapes) {
        if (!selected.contains(s.id)) continue;
        switch (mode) {
            case AlignMode::Left: s.x = left; break;
            case AlignMode::Center: s.x = (left + right) / 2.0f - s.width / 2.0f; break;
            case AlignMode::Right: s.x = right - s.width; break;
            case AlignMode::Top: s.y = top; break;
            case AlignMode::Middle: s.y = (top + bottom) / 2.0f - s.height / 2.0f; break;
            case AlignMode::Bottom: s.y = bottom - s.height; break;
        }
    }
    dirty = true;
    status = "選択した図形を整列しました。";
}

void EditorApp::delete_selection() {
    if (selection.empty() && !selected_connector) return;
    push_undo_snapshot();
    DiagramPage& page = current_page_mut(document);
    if (!selection.empty()) {
        const IdSet selected(selection.begin(), selection.end());
        std::erase_if(page.shapes, [&](const DiagramShape& s) { return selected.contains(s.id); });
        // Connectors with either end on a deleted shape go too, so that none is left pointing at
        // an id that no longer exists.
        std::erase_if(page.connectors, [&](const DiagramConnector& c) {
            return selected.contains(c.from_shape_id) || selected.contains(c.to_shape_id);
        });
        selection.clear();
    }
    if (selected_connector) {
        const uint64_t id = *selected_connector;
        // The connector may already have gone with one of its shapes; erase_if then finds nothing
        // to remove.
        std::erase_if(page.connectors, [&](const DiagramConnector& c) { return c.id == id; });
        selected_connector.reset();
    }
    dirty = true;
    status = "選択アイテムを削除しました。";
}

void EditorApp::duplicate_selection() {
    if (selection.empty()) return;
    push_undo_snapshot();
    DiagramPage& page = current_page_mut(document);
    // Copies are gathered first, because adding to page.shapes while looping over it could
    // reallocate the vector under the loop. They keep the page's order and not that of the
    // selection, so their stacking among themselves stays the same.
    std::vector<DiagramShape> copies;
    const IdSet selected(selection.begin(), selection.end());
    for (const DiagramShape& s : page.shapes)
        if (selected.contains(s.id)) copies.push_back(s);
    std::vector<uint64_t> new_ids;
    for (DiagramShape& copy : copies) {
        copy.id = document.next_id++;
        copy.x += 28.0f;
        copy.y += 28.0f;
        new_ids.push_back(copy.id);
        page.shapes.push_back(std::move(copy));
    }
    // The copies become the selection, so duplicating again moves on from them: a shape at x 100
    // gives one at 128, then one at 156.
    selection = std::move(new_ids);
    dirty = true;
    status = "選択図形を複製しました。";
}

void EditorApp::reorder_shape(bool to_back) {
    if (selection.size() != 1) return;
    const DiagramPage& probe = current_page_mut(document);
    auto it = std::find_if(probe.shapes.begin(), probe.shapes.end(),
                           [&](const DiagramShape& s) { return s.id == selection.front(); });
    if (it == probe.shapes.end()) return;
    // An index is enough to find the shape again in the page fetched after the snapshot, which
    // copies the document and does not reorder it.
    const size_t index = static_cast<size_t>(it - probe.shapes.begin());
    push_undo_snapshot();
    DiagramPage& page = current_page_mut(document);
    DiagramShape shape = std::move(page.shapes[index]);
    // The position in page.shapes is the stacking order: the start of the vector is the back, the
    // end is the front.
    page.shapes.erase(page.shapes.begin() + static_cast<std::ptrdiff_t>(index));
    if (to_back)
        page.shapes.insert(page.shapes.begin(), std::move(shape));
    else
        page.shapes.push_back(std::move(shape));
    dirty = true;
}

void EditorApp::open_path(fs::path path) {
    // The file is read in full before any state changes, so a failure leaves the current drawing,
    // its file and its history as they were, and only the status tells of it.
    auto result = open_document(path);
    if (!result) {
        status = format1("読み込み失敗: {}", result.error());
        return;
    }
    document = std::move(result.value());
    // The text is made before the path is moved into current_file, since it is needed twice below.
    std::string shown = path_display_text(path);
    current_file = std::move(path);
    dirty = false;
    undo_stack.clear();
    redo_stack.clear();
    selection.clear();
    selected_connector.reset();
    add_recent_file(config, shown);
    status = format1("ファイルを読み込みました: {}", shown);
}

Status EditorApp::save_as() {
    EditorDialogs::Pick pick;
    // Without a dialogs object the pick stays empty, and the call ends with the same failure as a
    // cancelled dialog.
    if (dialogs) pick = dialogs->pick_save_file("Visio 図面ファイルを保存", document.title, save_dialog_filters());
    if (!pick.error.empty()) return Status::fail(pick.error);
    if (!pick.path) return Status::fail("保存がキャンセルされました");
    std::optional<fs::path>& chosen = pick.path;
    Status written = save_document(document, *chosen);
    if (!written) return written;
    // The title follows the file name without its extension, so plan.vsdx gives "plan". It is left
    // as it was if that name is not valid UTF-8.
    if (chosen->has_filename()) {
        bool valid = false;
        std::string stem;
#ifdef _WIN32
        try {
            stem = path_to_utf8(chosen->stem());
            replace_invalid_utf8(stem, &valid);
        } catch (const std::exception&) {
            valid = false;
        }
#else
        stem = chosen->stem().native();
        replace_invalid_utf8(stem, &valid);
#endif
        if (valid) document.title = stem;
    }
    std::string shown = path_display_text(*chosen);
    // `chosen` refers to the path inside pick, so it is moved from only after the stem and the
    // shown text have been taken.
    current_file = std::move(*chosen);
    dirty = false;
    add_recent_file(config, shown);
    status = format1("保存しました: {}", shown);
    return Status::ok();
}

Status EditorApp::save() {
    if (!current_file) return save_as();
    // On failure dirty stays set, so the changes still count as unsaved.
    Status written = save_document(document, *current_file);
    if (!written) return written;
    dirty = false;
    std::string shown = path_display_text(*current_file);
    add_recent_file(config, shown);
    status = format1("保存完了: {}", shown);
    return Status::ok();
}

// Only one action can wait: a later request made while the drawing is dirty replaces the earlier
// one.
void EditorApp::request_action(PendingAction action) {
    if (!dirty)
        perform_action(std::move(action));
    else
        pending_action = std::move(action);
}

void EditorApp::perform_action(PendingAction action) {
    // Shared by the actions that put in a document made here, which has no file yet. A blank page
    // starts out clean, while a template or a wizard drawing counts as unsaved, so that a later
    // request_action holds back instead of discarding it.
    auto reset = [&](bool now_dirty) {
        current_file.reset();
        dirty = now_dirty;
        undo_stack.clear();
        redo_stack.clear();
        selection.clear();
        selected_connector.reset();
    };
    switch (action.kind) {
        case PendingAction::Kind::Exit:
            confirm_close = false;
            close_requested = true;
            break;
        case PendingAction::Kind::NewBlank:
            document = new_document();
            reset(false);
            status = "新規の白紙図面を作成しました。";
            break;
        case PendingAction::Kind::OpenDialog: {
            // A cancelled dialog leaves both the error and the path empty, and nothing changes.
            EditorDialogs::Pick pick;
            if (dialogs) pick = dialogs->pick_open_file("Visio 図面ファイルを開く", open_dialog_filters());
            if (!pick.error.empty())
                status = pick.error;  // no dialog could be shown: say so rather than do nothing
            else if (pick.path)
                open_path(std::move(*pick.path));
            break;
        }
        case PendingAction::Kind::OpenPath:
            // No reset is needed here: open_path clears the same state itself, and does so only
            // once the file has been read.
            open_path(std::move(action.path));
            break;
        case PendingAction::Kind::ApplyTemplate: {
            auto built = build_template(action.template_index);
            if (!built) break;  // only the editor's own code picks the index
            document = std::move(built.value());
            reset(true);
            wizard_hidden = true;
            status = format1("テンプレート「{}」を読み込みました！", template_name(action.template_index));
            break;
        }
        case PendingAction::Kind::GenerateFromWizard:
            document = generate_wizard_diagram(wizard);
            reset(true);
            wizard_hidden = true;
            status = "かんたん作図ウィザードから図面を自動生成しました！";
            break;
    }
}

void EditorApp::open_from_command_line(const std::vector<fs::path>& args) {
    // The first entry is the program itself, so the file is args[1], and further entries are
    // ignored. A missing or unreadable file returns without a status text and leaves the start
    // drawing in place.
    if (args.size() < 2) return;
    const fs::path& path = args[1];
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return;
    auto result = open_document(path);
    if (!result) return;
    document = std::move(result.value());
    // A path relative to the start folder would land in the recent files by a later save and
    // then name another file, or none, once the editor runs from elsewhere.
    fs::path absolute = fs::absolute(path, ec);
    // If no absolute path can be formed, the path is kept as it was given.
    current_file = ec ? path : absolute;
    wizard_hidden = true;
}

}  // namespace tolvane
