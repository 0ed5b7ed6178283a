#pragma once
// Drives panel bodies headlessly on a real EditorApp: the known folders point into a fresh
// temporary folder, file dialogs answer from a queue, and each body is drawn in one
// window filling the display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../test_folders.h"
#include "app/editor_app.h"
#include "app/gui/headless.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/ui.h"
#include "model/settings.h"

namespace panels_test {
namespace fs = std::filesystem;
using namespace tolvane;

struct QueuedDialogs : EditorDialogs {
    std::deque<fs::path> save_answers;  // empty: cancelled
    struct Request {
        std::string title, default_name;
        std::vector<Filter> filters;
    };
    std::vector<Request> save_requests;

    Pick pick_open_file(const std::string&, const std::vector<Filter>&) override { return {}; }
    Pick pick_save_file(const std::string& title, const std::string& default_name,
                        const std::vector<Filter>& filters) override {
        save_requests.push_back({title, default_name, filters});
        if (save_answers.empty()) return {};
        Pick p{save_answers.front(), {}};
        save_answers.pop_front();
        return p;
    }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = test::fresh_test_folder("tolvane_panels");
        fs::create_directories(root / "home" / ".config");
        fs::create_directories(root / "home" / ".local" / "share");
        folders = std::make_unique<test::ScopedKnownFolders>(root / "home" / ".config", root / "home" / ".local" / "share",
                                                             root / "home" / "Desktop");
        app = new_editor_state();
        app.dialogs = &dialogs;
        h = std::make_unique<ui::HeadlessHarness>();
    }
    void TearDown() override {
        h.reset();
        folders.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Draws `body` in a window of `size` at the top-left corner in every following frame.
    void show(std::function<void(EditorApp&)> body, ImVec2 size = ImVec2(1360.0f, 700.0f)) {
        h->set_ui([this, body, size] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(size);
            ui::begin_window("panel_under_test", nullptr,
                             ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            body(app);
            ui::end_window();
        });
        h->frame();
    }

    // Clicks a widget where the current layout puts it (an earlier click may have moved it).
    bool click(std::string_view label) {
        h->frame();
        return h->click(label);
    }

    bool visible(std::string_view label) const { return ui::find_widget(label) != nullptr; }
    bool visible_containing(std::string_view fragment) const {
        return ui::find_widget_containing(fragment) != nullptr;
    }

    // A page of shapes with the given ids (and the drawing's next id beyond them).
    static DiagramPage page_with_shapes(std::initializer_list<uint64_t> ids, std::string name = "ページ-1") {
        DiagramPage page;
        page.name = std::move(name);
        float x = 100.0f;
        for (uint64_t id : ids) {
            page.shapes.push_back(new_shape(id, ShapeKind::Process, x, 100.0f, "処理"));
            x += 200.0f;
        }
        return page;
    }
    void use_single_page(std::initializer_list<uint64_t> ids) {
        app.document.pages = {page_with_shapes(ids)};
        app.document.active_page = 0;
        app.document.next_id = 100;
    }

    fs::path root;
    std::unique_ptr<test::ScopedKnownFolders> folders;
    QueuedDialogs dialogs;
    EditorApp app;
    std::unique_ptr<ui::HeadlessHarness> h;
};

}  // namespace panels_test
