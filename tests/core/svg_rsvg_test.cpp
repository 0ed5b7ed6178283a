// The SVG export must render in a real SVG renderer.
#include <gtest/gtest.h>

#include "exchange/exchange.h"
#include "external_tools.h"
#include "platform/files.h"
#include "wizard/templates.h"

using namespace tolvane;
using namespace tolvane::testing;

TEST(SvgRender, ExportsRenderWithRsvg) {
    if (!tool_available("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
    TempDir dir;
    std::vector<DiagramDocument> docs{sample_document()};
    // Adds each template that builds to the sample; one that fails to build is left out here.
    for (size_t i = 0; i < kTemplateCount; ++i)
        if (Result<DiagramDocument> t = build_template(i)) docs.push_back(*t);
    for (size_t i = 0; i < docs.size(); ++i) {
        auto svg = dir / ("d" + std::to_string(i) + ".svg");
        auto png = dir / ("d" + std::to_string(i) + ".png");
        ASSERT_TRUE(save_document(docs[i], svg));
        // Both paths are quoted because the command is a single line of shell text.
        ToolRun r = run_tool(dir, "rsvg-convert -o " + shell_quote(png.string()) + " " + shell_quote(svg.string()));
        EXPECT_EQ(r.status, 0) << "drawing " << i;
        Result<std::string> bytes = read_file_bytes(png);
        ASSERT_TRUE(bytes) << "drawing " << i;
        // These eight bytes are the PNG signature. An exit status of 0 alone would not show that
        // an image was written.
        EXPECT_EQ(bytes->substr(0, 8), "\x89PNG\r\n\x1A\n") << "drawing " << i;
    }
}
