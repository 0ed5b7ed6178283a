#include <gtest/gtest.h>

#include <vector>

#include <GLFW/glfw3.h>

#include <cstdlib>

#include "app/gui/headless.h"
#include "platform/gui/draw_data_split.h"
#include "platform/gui/key_taps.h"
#include "platform/gui/window_runner.h"

using namespace tolvane;

#ifndef _WIN32
TEST(WindowRunner, WithoutADisplayFailsBeforeTheFactoryRuns) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    bool factory_called = false;
    WindowOptions options;
    options.app_name = "Tolvane";
    options.title = "Tolvane";
    const Status s = run_window(options, [&](CreationContext&) -> std::unique_ptr<WindowApp> {
        factory_called = true;
        return nullptr;
    });
    EXPECT_FALSE(s.is_ok());
    EXPECT_FALSE(s.error().empty());
    EXPECT_FALSE(factory_called);
}
#endif

TEST(Viewport, TitleChangeIsReportedOnlyWhenTheTextChanges) {
    Viewport v;
    v.begin_frame(false);
    v.set_title("Tolvane - 図面");
    EXPECT_TRUE(v.title_changed());
    v.begin_frame(true);
    v.set_title("Tolvane - 図面");
    EXPECT_FALSE(v.title_changed());
    EXPECT_TRUE(v.close_requested());
    v.cancel_close();
    EXPECT_TRUE(v.close_cancelled());
    v.begin_frame(false);
    EXPECT_FALSE(v.close_cancelled());
    EXPECT_FALSE(v.close_requested());
}

namespace {

// Every triangle of the draw data as its three vertex positions, in drawing order.
std::vector<float> triangles(const ImDrawData& data) {
    std::vector<float> out;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& cmd : list.CmdBuffer)
            for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                const ImDrawVert& v = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + k)])];
                out.push_back(v.pos.x);
                out.push_back(v.pos.y);
            }
    }
    return out;
}

}  // namespace

// A renderer without base-vertex draws gets lists it can draw with 16-bit indices alone,
// showing the same triangles; channels merged out of order included.
TEST(DrawDataSplitter, ListsPastTheVertexLimitBecomeListsWithoutOffsets) {
    ui::HeadlessHarness h(ui::HeadlessHarness::Options{{1360.0f, 840.0f}, 1.0f / 60.0f, false});
    h.set_ui([] {
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
        ImGui::Begin("big");
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->ChannelsSplit(2);
        for (int channel : {1, 0}) {
            dl->ChannelsSetCurrent(channel);
            for (int i = 0; i < 20000; ++i) {
                const float x = static_cast<float>(i % 300) + channel * 0.5f, y = static_cast<float>(i / 300);
                dl->AddRectFilled(ImVec2(x, y), ImVec2(x + 1.0f, y + 1.0f), IM_COL32(i & 255, 0, 0, 255));
            }
        }
        dl->ChannelsMerge();
        ImGui::End();
    });
    h.frames(2);  // a new window is shown from its second frame
    ImDrawData* source = ImGui::GetDrawData();
    ASSERT_TRUE(source && source->Valid);
    bool offsets = false;
    for (int i = 0; i < source->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : source->CmdLists[i]->CmdBuffer) offsets = offsets || cmd.VtxOffset != 0;
    ASSERT_TRUE(offsets) << "the drawing should need more than one vertex range";

    DrawDataSplitter splitter;
    ImDrawData* split = splitter.split(source);
    ASSERT_NE(split, source);
    for (int i = 0; i < split->CmdListsCount; ++i) {
        const ImDrawList& list = *split->CmdLists[i];
        EXPECT_LE(list.VtxBuffer.Size, 1 << 16);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            EXPECT_EQ(cmd.VtxOffset, 0u);
            for (unsigned k = 0; k < cmd.ElemCount; ++k)
                ASSERT_LT(list.IdxBuffer[static_cast<int>(cmd.IdxOffset + k)], list.VtxBuffer.Size);
        }
    }
    EXPECT_EQ(triangles(*split), triangles(*source));

    // A small frame passes through untouched.
    h.frame([] { ImGui::Text("small"); });
    EXPECT_EQ(splitter.split(ImGui::GetDrawData()), ImGui::GetDrawData());
}

// Key events as the window delivers them reach the frames through the toolkit's queue and the
// runner's ChordGuard: every press is seen by a frame with the keys held when it came.
TEST(ChordGuard, EveryPressAndChordIsSeenByAFrame) {
    constexpr int kPress = 1, kRelease = 0, kRepeat = 2;
    int presses = 0, chords = 0;
    ui::HeadlessHarness h([&] {
        if (ImGui::IsKeyPressed(ImGuiKey_N, false)) {
            ++presses;
            chords += ImGui::IsKeyDown(ImGuiMod_Ctrl);
        }
    });
    h.frame();
    auto run = [&](const std::vector<std::pair<int, int>>& events, size_t per_poll) {
        presses = chords = 0;
        for (size_t next = 0; next < events.size();) {
            for (size_t n = 0; n < per_poll && next < events.size(); ++n, ++next)
                h.deliver_key(events[next].first, events[next].second);
            h.frame();
        }
        while (h.keys_waiting()) h.frame();
        h.frame();
    };
    // Three chords in one poll are three chords, whichever key goes up first, and also when the
    // frames take the events two a poll (a letter's press and the modifier's release together).
    for (bool ctrl_up_first : {false, true}) {
        for (size_t per_poll : {size_t{100}, size_t{2}}) {
            std::vector<std::pair<int, int>> events;
            for (int i = 0; i < 3; ++i) {
                events.insert(events.end(), {{GLFW_KEY_LEFT_CONTROL, kPress}, {GLFW_KEY_N, kPress}});
                if (ctrl_up_first)
                    events.insert(events.end(), {{GLFW_KEY_LEFT_CONTROL, kRelease}, {GLFW_KEY_N, kRelease}});
                else
                    events.insert(events.end(), {{GLFW_KEY_N, kRelease}, {GLFW_KEY_LEFT_CONTROL, kRelease}});
            }
            run(events, per_poll);
            EXPECT_EQ(chords, 3) << ctrl_up_first << " " << per_poll;
        }
    }
    // Ten taps in one poll are ten presses; so are a press and nine repeats (X11 reports a release
    // and press less than 20 ms apart as a repeat, and a held key's auto-repeat counts too).
    std::vector<std::pair<int, int>> taps, repeats{{GLFW_KEY_N, kPress}};
    for (int i = 0; i < 10; ++i) taps.insert(taps.end(), {{GLFW_KEY_N, kPress}, {GLFW_KEY_N, kRelease}});
    for (int i = 0; i < 9; ++i) repeats.push_back({GLFW_KEY_N, kRepeat});
    repeats.push_back({GLFW_KEY_N, kRelease});
    run(taps, 100);
    EXPECT_EQ(presses, 10);
    run(repeats, 100);
    EXPECT_EQ(presses, 10);
}
