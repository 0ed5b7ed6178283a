/*
 * Samples chosen pixels of the generated icon, a 32 by 32 RGBA image, rather than comparing it
 * with a stored picture.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/app_icon.h"

namespace tolvane {
namespace {

TEST(AppIcon, WhiteVOnBlueWithATransparentBorder) {
    const std::vector<uint8_t> px = app_icon_rgba();
    // 32 * 32 pixels of 4 bytes. It must stop the test, since the lookups below index this buffer.
    ASSERT_EQ(px.size(), 4096u);
    auto at = [&](int row, int col) {
        const uint8_t* p = &px[static_cast<size_t>((row * 32 + col) * 4)];
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<uint8_t, 4> white{0xFF, 0xFF, 0xFF, 0xFF}, blue{0x2B, 0x57, 0x9A, 0xFF}, clear{0, 0, 0, 0};
    EXPECT_EQ(at(8, 6), white);
    EXPECT_EQ(at(8, 11), blue);
    EXPECT_EQ(at(8, 26), white);
    EXPECT_EQ(at(24, 14), white);
    EXPECT_EQ(at(24, 18), white);
    EXPECT_EQ(at(24, 19), blue);
    EXPECT_EQ(at(25, 14), blue);
    EXPECT_EQ(at(1, 10), clear);
    EXPECT_EQ(at(2, 2), blue);
    // The two outermost rows and columns on every side are clear.
    for (int i = 0; i < 32; ++i) {
        for (int edge : {0, 1, 30, 31}) {
            EXPECT_EQ(at(edge, i), clear);
            EXPECT_EQ(at(i, edge), clear);
        }
    }
}

}  // namespace
}  // namespace tolvane
