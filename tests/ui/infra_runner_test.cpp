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

// Key events reach io.KeysDown through the queue, one change of a key per frame.
TEST(KeyQueue, EveryPressIsDownForAFrame) {
    constexpr int kPress = 1, kRelease = 0, kRepeat = 2, kN = 78, kCtrl = 341, kS = 83;
    bool keys[KeyQueue::kKeyCount] = {};
    KeyQueue queue;

    // Ctrl+N within one poll: the frame sees the chord, the next one sees it released.
    queue.push(kCtrl, kPress);
    queue.push(kN, kPress);
    queue.push(kN, kRelease);
    queue.push(kCtrl, kRelease);
    EXPECT_TRUE(queue.apply(keys));
    EXPECT_TRUE(keys[kN] && keys[kCtrl]) << "the frame sees Ctrl+N";
    EXPECT_FALSE(queue.apply(keys));
    EXPECT_FALSE(keys[kN] || keys[kCtrl]) << "and the next one sees them released";

    // A key held across frames: repeats change nothing, the release is a plain release.
    queue.push(kS, kPress);
    EXPECT_FALSE(queue.apply(keys));
    queue.push(kS, kRepeat);
    EXPECT_FALSE(queue.apply(keys));
    EXPECT_TRUE(keys[kS]);
    queue.push(kS, kRelease);
    EXPECT_FALSE(queue.apply(keys));
    EXPECT_FALSE(keys[kS]);

    // Tapped and pressed again: down, up, and down again, a frame each; it stays down.
    queue.push(kN, kPress);
    queue.push(kN, kRelease);
    queue.push(kN, kPress);
    int frames = 0;
    int presses = 0;
    bool was = false;
    do {
        ++frames;
        queue.apply(keys);
        presses += keys[kN] && !was;
        was = keys[kN];
    } while (!queue.empty());
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(keys[kN]) << "still physically held";

    // Three chords in one poll are three chords, whichever key goes up first, and also when the
    // frames take the events as they trickle in.
    for (bool ctrl_up_first : {false, true}) {
        for (bool trickle : {false, true}) {
            std::fill(std::begin(keys), std::end(keys), false);
            std::vector<std::pair<int, int>> events;
            for (int i = 0; i < 3; ++i) {
                events.insert(events.end(), {{kCtrl, kPress}, {kN, kPress}});
                if (ctrl_up_first)
                    events.insert(events.end(), {{kCtrl, kRelease}, {kN, kRelease}});
                else
                    events.insert(events.end(), {{kN, kRelease}, {kCtrl, kRelease}});
            }
            int chords = 0;
            was = false;
            size_t next = 0;
            while (next < events.size() || !queue.empty()) {
                if (!trickle) {
                    for (; next < events.size(); ++next) queue.push(events[next].first, events[next].second);
                } else {
                    // One event in the first poll, then two a poll: a letter's press and the
                    // modifier's release come in one.
                    for (size_t n = next == 0 ? 1 : 2; n > 0 && next < events.size(); --n, ++next)
                        queue.push(events[next].first, events[next].second);
                }
                queue.apply(keys);
                const bool chord = keys[kCtrl] && keys[kN];
                chords += chord && !was;
                was = chord;
            }
            EXPECT_EQ(chords, 3) << ctrl_up_first << trickle;
        }
    }
}

// GLFW names keys by their US position; the user's layout names them by their label.
TEST(KeyQueue, LettersFollowTheLayout) {
    struct Case {
        int key;
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {GLFW_KEY_Y, "z", GLFW_KEY_Z},          // German: the key labelled Z sits where US has Y
        {GLFW_KEY_Z, "y", GLFW_KEY_Y},
        {GLFW_KEY_SEMICOLON, "m", GLFW_KEY_M},  // French: M right of L
        {GLFW_KEY_Q, "a", GLFW_KEY_A},
        {GLFW_KEY_S, "s", GLFW_KEY_S},
        {GLFW_KEY_1, "&", GLFW_KEY_1},          // not a letter or digit: the position stays
        {GLFW_KEY_D, "в", GLFW_KEY_D},          // Cyrillic: the position stays
        {GLFW_KEY_DELETE, nullptr, GLFW_KEY_DELETE},
        {GLFW_KEY_KP_1, "1", GLFW_KEY_KP_1},    // the keypad keeps its own codes
    };
    for (const Case& c : cases) EXPECT_EQ(layout_key(c.key, c.name), c.expected) << c.key;
}
