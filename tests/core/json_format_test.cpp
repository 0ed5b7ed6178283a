/*
 * Checks the text form of a drawing in both directions: document_to_json and append_f32 are
 * compared with literal text, and document_from_json is fed literal text and checked for either a
 * drawing or an exact error message. Reader tests mostly start from one valid drawing, change a
 * single fragment of it and parse the result, so a failure points at that fragment. Round-trip
 * tests join the two halves, and nlohmann::json reads the output as a second opinion. The last
 * tests go through real files in a temporary directory, where load_json_document puts its own
 * prefix before the error.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <nlohmann/json.hpp>

#include "model/json_format.h"
#include "model/json_writer.h"
#include "platform/files.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEmptyDrawing = R"({
  "title": "新規図面.vsdx",
  "pages": [
    {
      "name": "ページ-1",
      "page_size": "A4Landscape",
      "shapes": [],
      "connectors": []
    }
  ],
  "active_page": 0,
  "next_id": 1
})";

// The check is EXPECT because ASSERT cannot be used in a function that returns a value. A failed
// write is recorded and an empty string comes back, so the calling test goes on and its own
// comparison fails as well.
std::string to_json(const DiagramDocument& doc) {
    Result<std::string> text = document_to_json(doc);
    EXPECT_TRUE(text);
    return text ? *text : std::string();
}

// A drawing with one shape and one connector, both on their own line 2 and 3, so that the
// column of a message is the offset inside the record.
std::string drawing_with(std::string_view shape, std::string_view connector) {
    return std::string(R"({"title":"t","active_page":0,"next_id":3,"pages":[{"name":"p","page_size":"A4Landscape","shapes":[)") +
           "\n" + std::string(shape) + "],\"connectors\":[\n" + std::string(connector) + "\n]}]}";
}

// The column numbers expected further down are counted in this text, so adding or removing a
// character here shifts them. For example, {"id":1,"kind": takes 15 characters, so a bad kind
// starts at column 16. Colours appear both as arrays and as an object, to cover both forms;
// [1,2,3,4] occurs once, so replacing it changes fill_color.
constexpr std::string_view kShape =
    R"({"id":1,"kind":"Process","x":1,"y":2,"width":3,"height":4,"text":"a","fill_color":[1,2,3,4],)"
    R"("stroke_color":{"r":5,"g":6,"b":7,"a":8},"text_color":[9,10,11,12],"stroke_width":1.5,"font_size":14,"shadow":"Flat","dash":"Solid"})";
// Both ends name shape 1, so the drawing needs no second shape. The two ports differ, so a
// replacement of "Right" touches from_port and leaves to_port as it is.
constexpr std::string_view kConnector =
    R"({"id":2,"from_shape_id":1,"from_port":"Right","to_shape_id":1,"to_port":"Left","label":"L",)"
    R"("routing":"Curved","arrow":"BothEnds","stroke_color":[1,2,3,4],"stroke_width":2,"dash":"Dashed"})";

// Replaces the first occurrence of `from` in `text`.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    // If the fragment is not found, the test fails here. Without that check a case whose pattern
    // no longer matches kShape would quietly test the unchanged text.
    std::string s(text);
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// A drawing chosen for values that are hard to write: quotes, a backslash, control characters, a
// character outside the basic plane, a negative and a very small number. The second page has no
// shapes or connectors, so empty lists are covered too.
DiagramDocument sample_drawing() {
    DiagramDocument doc = new_document();
    doc.title = "ネットワーク \"図\"\\";
    // The first page is filled through this reference before another page is added, because
    // growing the list may move its elements and leave the reference dangling.
    DiagramPage& page = current_page_mut(doc);
    page.shapes.push_back(new_shape(1, ShapeKind::Server, 10.5f, -3.25f, "サーバー\n1号機\t/"));
    // 0.1f has no exact binary value, and 1e-7f is small enough to be written with an exponent.
    // The text consists of two control characters, which JSON allows in a string only as escapes.
    page.shapes.push_back(new_shape(2, ShapeKind::Cloud, 0.1f, 1e-7f, std::string("\x01\x1f", 2)));
    DiagramConnector c;
    c.id = 3;
    c.from_shape_id = 1;
    c.from_port = PortSide::Center;
    c.to_shape_id = 2;
    c.to_port = PortSide::Bottom;
    c.label = "経路 😀";
    c.routing = ConnectorRouting::Curved;
    c.arrow = ArrowStyle::NoArrow;
    c.stroke_color = {1, 2, 3, 0};
    c.stroke_width = 1.5f;
    c.dash = DashStyle::Dashed;
    page.connectors.push_back(c);
    DiagramPage second = default_page();
    second.name = "2";
    second.page_size = PageSize::LargeArchitecture;
    doc.pages.push_back(second);
    // Index 1 is the second page, so a reader that fell back to 0 would be noticed. The highest id
    // in use is 3, which makes 4 the next free one.
    doc.active_page = 1;
    doc.next_id = 4;
    return doc;
}

}  // namespace

TEST(JsonWriter, EmptyDrawingByteForByte) { EXPECT_EQ(to_json(new_document()), kEmptyDrawing); }

// Fixes the order of members, the indentation and the names of enumeration values for a filled
// page. Width, height and the colours of the shape are not set here, so the expected text also
// pins what new_shape gives a TextOnly shape.
TEST(JsonWriter, ShapeAndConnectorLayout) {
    // The page is initialised with three empty braces after its size, but the expected text has
    // just two lists for a page, shapes and connectors. The remaining member is not part of the
    // file format.
    DiagramDocument doc{"t", {DiagramPage{"p", PageSize::A4Portrait, {}, {}, {}}}, 0, 9};
    DiagramShape s = new_shape(7, ShapeKind::TextOnly, 1, 2, "行1\n\"q\"\\/\b\f\r\t\x7f");
    // The zero character is appended on its own because a string built from a literal ends at the
    // first zero.
    s.text += '\0';
    s.shadow = ShadowStyle::Flat;
    doc.pages[0].shapes.push_back(s);
    DiagramConnector c{8, 7, PortSide::Left, 7, PortSide::Center, "", ConnectorRouting::Straight, ArrowStyle::OpenEnd, {1, 2, 3, 4}, 2, DashStyle::Dashed};
    doc.pages[0].connectors.push_back(c);
    const std::string expected = "{\n"
                                 "  \"title\": \"t\",\n"
                                 "  \"pages\": [\n"
                                 "    {\n"
                                 "      \"name\": \"p\",\n"
                                 "      \"page_size\": \"A4Portrait\",\n"
                                 "      \"shapes\": [\n"
                                 "        {\n"
                                 "          \"id\": 7,\n"
                                 "          \"kind\": \"TextOnly\",\n"
                                 "          \"x\": 1.0,\n"
                                 "          \"y\": 2.0,\n"
                                 "          \"width\": 140.0,\n"
                                 "          \"height\": 44.0,\n"
                                 "          \"text\": \"行1\\n\\\"q\\\"\\\\/\\b\\f\\r\\t\x7f\\u0000\",\n"
                                 "          \"fill_color\": {\n"
                                 "            \"r\": 255,\n"
                                 "            \"g\": 255,\n"
                                 "            \"b\": 255,\n"
                                 "            \"a\": 0\n"
                                 "          },\n"
                                 "          \"stroke_color\": {\n"
                                 "            \"r\": 120,\n"
                                 "            \"g\": 120,\n"
                                 "            \"b\": 120,\n"
                                 "            \"a\": 0\n"
                                 "          },\n"
                                 "          \"text_color\": {\n"
                                 "            \"r\": 30,\n"
                                 "            \"g\": 41,\n"
                                 "            \"b\": 59,\n"
                                 "            \"a\": 255\n"
                                 "          },\n"
                                 "          \"stroke_width\": " + [&] { std::string f; json::append_f32(f, s.stroke_width); return f; }() + ",\n"
                                 "          \"font_size\": " + [&] { std::string f; json::append_f32(f, s.font_size); return f; }() + ",\n"
                                 "          \"shadow\": \"Flat\",\n"
                                 "          \"dash\": \"Solid\"\n"
                                 "        }\n"
                                 "      ],\n"
                                 "      \"connectors\": [\n"
                                 "        {\n"
                                 "          \"id\": 8,\n"
                                 "          \"from_shape_id\": 7,\n"
                                 "          \"from_port\": \"Left\",\n"
                                 "          \"to_shape_id\": 7,\n"
                                 "          \"to_port\": \"Center\",\n"
                                 "          \"label\": \"\",\n"
                                 "          \"routing\": \"Straight\",\n"
                                 "          \"arrow\": \"OpenEnd\",\n"
                                 "          \"stroke_color\": {\n"
                                 "            \"r\": 1,\n"
                                 "            \"g\": 2,\n"
                                 "            \"b\": 3,\n"
                                 "            \"a\": 4\n"
                                 "          },\n"
                                 "          \"stroke_width\": 2.0,\n"
                                 "          \"dash\": \"Dashed\"\n"
                                 "        }\n"
                                 "      ]\n"
                                 "    }\n"
                                 "  ],\n"
                                 "  \"active_page\": 0,\n"
                                 "  \"next_id\": 9\n"
                                 "}";
    EXPECT_EQ(to_json(doc), expected);
}

TEST(JsonWriter, ShortestFloatText) {
    // Neighbouring pairs mark where the notation changes: 1e12 is written out in full and 1e13 has
    // an exponent, 1e-6 is written out and 1e-7 is not. 1.4e-45f is the smallest positive float,
    // for which the single digit of 1e-45 suffices.
    const std::pair<float, const char*> cases[] = {
        {140.0f, "140.0"}, {2.0f, "2.0"}, {0.1f, "0.1"}, {-3.25f, "-3.25"}, {0.0f, "0.0"}, {-0.0f, "-0.0"},
        {123456789.0f, "123456790.0"}, {1e12f, "1000000000000.0"}, {1e13f, "1e13"}, {1.5e20f, "1.5e20"},
        {1e-6f, "0.000001"}, {1e-7f, "1e-7"}, {1.25e-8f, "1.25e-8"}, {3.4028235e38f, "3.4028235e38"},
        {1.4e-45f, "1e-45"}, {16777216.0f, "16777216.0"}, {0.3f, "0.3"}, {1.0f / 3.0f, "0.33333334"},
        // No file can hold these: the nearest finite value is written instead.
        {std::numeric_limits<float>::infinity(), "3.4028235e38"}, {-std::numeric_limits<float>::infinity(), "-3.4028235e38"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
    };
    // The comparison is made on text because values would hide differences: -0.0f equals 0.0f, and
    // a NaN is not equal even to itself.
    for (auto [value, text] : cases) {
        std::string out;
        json::append_f32(out, value);
        EXPECT_EQ(out, text) << value;
    }
}

// nlohmann::json as an independent reader: the text is valid JSON with the same values.
TEST(JsonWriter, IndependentReaderSeesTheSameValues) {
    DiagramDocument doc = sample_drawing();
    std::string text = to_json(doc);
    nlohmann::json j = nlohmann::json::parse(text);
    EXPECT_EQ(j["title"], doc.title);
    EXPECT_EQ(j["active_page"], 1);
    const nlohmann::json& shape = j["pages"][0]["shapes"][0];
    EXPECT_EQ(shape["text"], doc.pages[0].shapes[0].text);
    EXPECT_EQ(shape["kind"], "Server");
    EXPECT_EQ(shape["y"].get<float>(), -3.25f);
    // The library holds numbers as double, and the double nearest to 1e-7 is not the float 1e-7f
    // widened. Narrowing with get<float>() first makes an exact comparison possible.
    EXPECT_EQ(j["pages"][0]["shapes"][1]["y"].get<float>(), 1e-7f);
    EXPECT_EQ(j["pages"][0]["shapes"][1]["text"], std::string("\x01\x1f", 2));
    EXPECT_EQ(j["pages"][0]["connectors"][0]["label"], "経路 😀");
    // A page without shapes must still have the member, as an empty list and not as null or left
    // out.
    EXPECT_EQ(j["pages"][1]["shapes"], nlohmann::json::array());
}

TEST(JsonWriter, StrayBytesBecomeReplacementCharactersSoTheFileStaysReadable) {
    DiagramDocument doc = new_document();
    // The literal is split before the b because a hex escape takes every hex digit that follows,
    // and b is one: \x81b would be read as a single, too large value.
    doc.title = "a\xff\xe3\x81" "b図\xed\xa0\x80";  // a stray byte, a cut sequence, an encoded surrogate
    Result<DiagramDocument> back = document_from_json(to_json(doc));
    ASSERT_TRUE(back) << back.error();
    // Each bad byte gets its own replacement character, not each bad sequence: 1 for the stray
    // byte and 2 for the cut sequence before the b, then 3 for the surrogate. The valid three-byte
    // character between them is kept.
    EXPECT_EQ(back->title, "a\uFFFD\uFFFD\uFFFDb図\uFFFD\uFFFD\uFFFD");
}

TEST(JsonRoundTrip, DrawingReadsBackUnchanged) {
    DiagramDocument doc = sample_drawing();
    Result<DiagramDocument> back = document_from_json(to_json(doc));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, doc);
    // Writing the drawing that was read must give the same bytes again, so loading and saving
    // without an edit leaves the text as it was.
    EXPECT_EQ(to_json(*back), to_json(doc));
}

TEST(JsonReader, AcceptedForms) {
    // The name appears in the failure output, the text is parsed, and check looks at the part of
    // the resulting drawing that the case is about.
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const DiagramDocument&)> check;
    };
    // The return type is spelled out so that the lambda hands back a reference and not a copy.
    // at() throws when the page or shape is absent, which fails the test instead of reading past
    // the end.
    auto shape = [](const DiagramDocument& d) -> const DiagramShape& { return d.pages.at(0).shapes.at(0); };
    // Unknown members are skipped at the level of the document, the shape, the connector and even
    // inside a colour. Skipping is more lenient than reading: lone surrogate escapes pass in an
    // unknown member, while the same kind of escape in a title is refused in
    // RefusedWithMessageAndPlace.
    const Case cases[] = {
        {"base", drawing_with(kShape, kConnector),
         [&](const DiagramDocument& d) {
             const DiagramShape& s = shape(d);
             EXPECT_EQ(s.kind, ShapeKind::Process);
             EXPECT_EQ(s.fill_color, (ColorRgba{1, 2, 3, 4}));
             EXPECT_EQ(s.stroke_color, (ColorRgba{5, 6, 7, 8}));
             EXPECT_EQ(s.font_size, 14.0f);  // an integer in an f32 field
             EXPECT_EQ(s.stroke_width, 1.5f);
             const DiagramConnector& c = d.pages[0].connectors.at(0);
             EXPECT_EQ(c.arrow, ArrowStyle::BothEnds);
             EXPECT_EQ(c.dash, DashStyle::Dashed);
         }},
        {"enumeration as a one-member object", drawing_with(replaced(kShape, R"("Process")", R"( { "Process" : null } )"), kConnector),
         [&](const DiagramDocument& d) { EXPECT_EQ(shape(d).kind, ShapeKind::Process); }},
        {"colour members in another order", drawing_with(replaced(kShape, "[1,2,3,4]", R"({"a":4,"b":3,"g":2,"r":1})"), kConnector),
         [&](const DiagramDocument& d) { EXPECT_EQ(shape(d).fill_color, (ColorRgba{1, 2, 3, 4})); }},
        {"unknown members at every level",
         replaced(drawing_with(replaced(kShape, R"("id":1,)", R"("id":1,"version":{"deep":[1,{"x":null,"y":[true,false,-1.5e3,"s\"]"]}]},)"),
                               replaced(kConnector, "[1,2,3,4]", R"({"r":1,"g":2,"alpha":"x","b":3,"a":4})")),
                  R"({"title")", R"({"format_version":2,"title")"),
         [&](const DiagramDocument& d) { EXPECT_EQ(shape(d).id, 1u); }},
        {"lone surrogate escape in an unknown member",
         replaced(drawing_with(kShape, kConnector), R"({"title")", R"({"note":["\udc00\ud800x"],"title")"),
         [&](const DiagramDocument& d) { EXPECT_EQ(d.title, "t"); }},
        {"records as arrays",
         R"(["t",[["p","FhdCanvas",[[5,"Cloud",1,2,3,4,"a",[1,2,3,4],[1,2,3,4],[1,2,3,4],1,2,"Dropped","Solid"]],[]]],0,6])",
         [&](const DiagramDocument& d) {
             // A record given as an array is matched by position, in the order the writer uses for
             // the members: title, pages, active_page, next_id for the document, and 14 values for
             // the shape.
             EXPECT_EQ(d.pages[0].page_size, PageSize::FhdCanvas);
             EXPECT_EQ(shape(d).kind, ShapeKind::Cloud);
             EXPECT_EQ(d.next_id, 6u);
         }},
        {"string escapes", drawing_with(replaced(kShape, R"("text":"a")", R"("text":"\u65e5\ud83d\ude00\n\/\"\\\t")"), kConnector),
         [&](const DiagramDocument& d) { EXPECT_EQ(shape(d).text, "日😀\n/\"\\\t"); }},
        {"escaped member name", drawing_with(replaced(kShape, R"("text")", R"("t\u0065xt")"), kConnector),
         [&](const DiagramDocument& d) { EXPECT_EQ(shape(d).text, "a"); }},
        {"numbers", drawing_with(replaced(replaced(kShape, R"("x":1)", R"("x":-2.5E+1)"), R"("y":2)", R"("y":1e39)"), kConnector),
         [&](const DiagramDocument& d) {
             EXPECT_EQ(shape(d).x, -25.0f);
             EXPECT_EQ(shape(d).y, FLT_MAX);  // beyond the float range: the nearest finite float
         }},
        {"numbers beyond the float range", drawing_with(replaced(replaced(replaced(kShape, R"("x":1)", R"("x":-1e39)"),
                                                                 R"("y":2)", R"("y":1e-50)"), R"("width":3)", R"("width":-3.5e38)"), kConnector),
         [&](const DiagramDocument& d) {
             EXPECT_EQ(shape(d).x, -FLT_MAX);
             // 1e-50 lies below the smallest positive float, about 1.4e-45, and becomes zero.
             // These limits concern float; 1e400 does not fit a double either and is refused as
             // out of range in a later test.
             EXPECT_EQ(shape(d).y, 0.0f);
             EXPECT_EQ(shape(d).width, -FLT_MAX);
         }},
        {"largest id", R"({"title":"","pages":[],"active_page":18446744073709551615,"next_id":0})",
         [&](const DiagramDocument& d) {
             // The reader takes the full unsigned 64-bit range and does not compare active_page
             // with the number of pages, so the index can point past the list after parsing.
             EXPECT_EQ(d.active_page, UINT64_MAX);
             EXPECT_TRUE(d.pages.empty());
         }},
        {"surrounding white space", " \t\r\n" + std::string(kEmptyDrawing) + "\n\n ",
         [&](const DiagramDocument& d) { EXPECT_EQ(d, new_document()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<DiagramDocument> doc = document_from_json(c.text);
        // ASSERT is needed because check dereferences the result. It ends the whole test, so cases
        // after a failing one are not run.
        ASSERT_TRUE(doc) << doc.error();
        c.check(*doc);
    }
}

TEST(JsonReader, MembersInAnotherOrderGiveTheSameDrawing) {
    // The two pages list their members in different orders from each other as well, so the result
    // cannot depend on one fixed order.
    std::string reordered = R"({"next_id":4,"active_page":1,"pages":[)"
                            R"({"connectors":[],"shapes":[],"page_size":"A4Landscape","name":"a"},)"
                            R"({"shapes":[],"name":"b","connectors":[],"page_size":"A4Portrait"}],"title":"x"})";
    Result<DiagramDocument> doc = document_from_json(reordered);
    ASSERT_TRUE(doc) << doc.error();
    DiagramDocument expected{"x", {DiagramPage{"a", PageSize::A4Landscape, {}, {}, {}}, DiagramPage{"b", PageSize::A4Portrait, {}, {}, {}}}, 1, 4};
    EXPECT_EQ(*doc, expected);
}

TEST(JsonReader, RefusedWithMessageAndPlace) {
    // The message names the kinds in this exact order, so a new or moved ShapeKind name means
    // changing this list too.
    const std::string all_kinds =
        "one of `Rectangle`, `RoundedRect`, `Ellipse`, `Diamond`, `Triangle`, `Parallelogram`, `Hexagon`, "
        "`Callout`, `StarBadge`, `TextOnly`, `Process`, `Decision`, `Terminator`, `DataIo`, `Database`, "
        "`Document`, `Subprocess`, `Server`, `Cloud`, `Router`, `PcClient`, `Firewall`, `UserActor`, "
        "`ClassNode`, `ComponentBox`, `PackageFolder`";
    auto shape = [](std::string_view from, std::string_view to) { return drawing_with(replaced(kShape, from, to), kConnector); };
    // Columns start at 1 and usually give the last character read when the fault was noticed. In
    // the duplicate title case the first member with its comma takes 13 characters and the second
    // name 7, hence column 20 at its closing quote. Empty input gives column 0. A list where a map
    // stands is refused before the brace is taken, so column 21 is the colon.
    const std::pair<std::string, std::string> cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"\xEF\xBB\xBF" + std::string(kEmptyDrawing), "expected value at line 1 column 1"},
        {" \n ", "EOF while parsing a value at line 2 column 1"},
        {std::string(kEmptyDrawing) + "\n}", "trailing characters at line 14 column 1"},
        {"5", "invalid type: integer `5`, expected struct DiagramDocument at line 1 column 1"},
        {R"("doc")", "invalid type: string \"doc\", expected struct DiagramDocument at line 1 column 5"},
        {R"({"title":"a","title":"b","pages":[],"active_page":0,"next_id":1})", "duplicate field `title` at line 1 column 20"},
        {R"({"title":"a","pages":[],"active_page":0})", "missing field `next_id` at line 1 column 40"},
        {R"({"title":"a","pages":[],"active_page":0,"next_id":1,})", "trailing comma at line 1 column 53"},
        {R"({"title":"a" "pages":[]})", "expected `,` or `}` at line 1 column 14"},
        {R"({"title":"a","pages":{},"active_page":0,"next_id":1})", "invalid type: map, expected a sequence at line 1 column 21"},
        {R"({"title":"a","pages":[],"active_page":0,"next_id":1)", "EOF while parsing an object at line 1 column 51"},
        {R"({"title":"a)", "EOF while parsing a string at line 1 column 11"},
        {R"({"title":null})", "invalid type: null, expected a string at line 1 column 13"},
        {R"(["a",[],0])", "invalid length 3, expected struct DiagramDocument with 4 elements at line 1 column 10"},
        {R"(["a",[],0,1,2])", "trailing characters at line 1 column 13"},
        {R"({"title":"a","pages":[],"active_page":-1,"next_id":1})", "invalid value: integer `-1`, expected u64 at line 1 column 40"},
        {R"({"title":"a","pages":[],"active_page":0,"next_id":1.0})", "invalid type: floating point `1.0`, expected u64 at line 1 column 53"},
        {R"({"title":"a","pages":[],"active_page":1e2,"next_id":1})", "invalid type: floating point `100.0`, expected u64 at line 1 column 41"},
        {R"({"title":"a","pages":[],"active_page":01,"next_id":1})", "invalid number at line 1 column 40"},
        {R"({"title":"\x"})", "invalid escape at line 1 column 12"},
        {R"({"title":"\ud800x"})", "unexpected end of hex escape at line 1 column 17"},
        {"{\"title\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 12"},
        {"{\"title\":\"\xff\"}", "invalid unicode code point at line 1 column 11"},
        {R"({"title":"a","pages":[],"active_page":0,"next_id":1,"x":[1,{"a" 1}]})", "expected `:` at line 1 column 65"},
        // A skipped value is scanned, not read: its faults are reported as a scan finds them.
        {R"({"title":"a","x":[1.)", "invalid number at line 1 column 20"},
        {R"({"title":"a","x":"a)" "\n" R"(b"})", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 19"},
        {shape(R"(,"dash":"Solid")", ""), "missing field `dash` at line 2 column 209"},
        {shape(R"(,"shadow":"Flat","dash":"Solid")", ""), "missing field `shadow` at line 2 column 193"},
        {shape(R"("Process")", R"("process")"), "unknown variant `process`, expected " + all_kinds + " at line 2 column 24"},
        {shape(R"("Flat")", R"("Soft")"), "unknown variant `Soft`, expected `Dropped` or `Flat` at line 2 column 208"},
        {shape(R"("Process")", R"({"Process":null,"Cloud":null})"), "expected value at line 2 column 30"},
        {shape(R"("Process")", R"({"Process":1})"), "invalid type: integer `1`, expected unit at line 2 column 27"},
        {shape(R"("Process")", "3"), "expected value at line 2 column 16"},
        {shape(R"("Process")", "null"), "expected value at line 2 column 16"},
        {shape(R"("id":1)", R"("id":1.0)"), "invalid type: floating point `1.0`, expected u64 at line 2 column 9"},
        {shape("[1,2,3,4]", "[1,2,3,300]"), "invalid value: integer `300`, expected u8 at line 2 column 92"},
        {shape("[1,2,3,4]", "[1,2,3,-1]"), "invalid value: integer `-1`, expected u8 at line 2 column 91"},
        {shape("[1,2,3,4]", "[1,2,3,4.0]"), "invalid type: floating point `4.0`, expected u8 at line 2 column 92"},
        {shape("[1,2,3,4]", "[1,2,3]"), "invalid length 3, expected struct ColorRgba with 4 elements at line 2 column 89"},
        {shape("[1,2,3,4]", "[1,2,3,4,5]"), "trailing characters at line 2 column 92"},
        {shape("[1,2,3,4]", R"("red")"), "invalid type: string \"red\", expected struct ColorRgba at line 2 column 87"},
        {shape(R"("text":"a")", R"("text":5)"), "invalid type: integer `5`, expected a string at line 2 column 66"},
        {shape(R"("x":1)", R"("x":"a")"), "invalid type: string \"a\", expected f32 at line 2 column 32"},
        {shape(R"("x":1)", R"("x":1e400)"), "number out of range at line 2 column 34"},
        {shape(R"("x":1)", R"("x":null)"), "invalid type: null, expected f32 at line 2 column 33"},
        {drawing_with(kShape, replaced(kConnector, R"("Right")", R"("right")")),
         "unknown variant `right`, expected one of `Top`, `Right`, `Bottom`, `Left`, `Center` at line 3 column 45"},
    };
    for (const auto& [text, message] : cases) {
        Result<DiagramDocument> doc = document_from_json(text);
        EXPECT_FALSE(doc) << text;
        EXPECT_EQ(doc.error(), message) << text;
    }
}

// A name or text of any length in a file is quoted by its first characters only, cut between
// characters, so the message stays short whatever the file holds.
TEST(JsonReader, MessagesQuoteOnlyTheStartOfALongText) {
    auto shape = [](std::string_view from, std::string_view to) { return drawing_with(replaced(kShape, from, to), kConnector); };
    // 40 characters of 3 bytes make 120 bytes, well over the 48 bytes that a message quotes. The
    // first 48 bytes hold 16 whole characters; a name of exactly that length is quoted in full,
    // without the ellipsis.
    std::string kana;
    for (int i = 0; i < 40; ++i) kana += "あ";  // 3 bytes each
    const std::string huge(1 << 20, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {shape(R"("Flat")", "\"" + huge + "\""), "unknown variant `" + std::string(48, 'x') + "…`, expected `Dropped` or `Flat`"},
        {shape(R"("Flat")", "\"" + kana + "\""), "unknown variant `" + kana.substr(0, 48) + "…`, expected `Dropped` or `Flat`"},
        {shape(R"("Flat")", "\"" + kana.substr(0, 48) + "\""), "unknown variant `" + kana.substr(0, 48) + "`, expected `Dropped` or `Flat`"},
        {shape(R"("x":1)", "\"x\":\"" + huge + "\""), "invalid type: string \"" + std::string(48, 'x') + "…\", expected f32"},
    };
    for (const auto& [text, message] : cases) {
        Result<DiagramDocument> doc = document_from_json(text);
        // The input is not printed on failure, unlike in the test above, since it can be more than
        // a megabyte long.
        ASSERT_FALSE(doc);
        EXPECT_EQ(doc.error().substr(0, message.size()), message);
        // The 40 spare bytes leave room for the line and column at the end, which take about 25
        // even with a seven-digit column, but not for a second copy of the long text.
        EXPECT_LT(doc.error().size(), message.size() + 40);
    }
}

TEST(JsonReader, DeepNestingInAnUnknownMemberDoesNotExhaustTheStack) {
    // A reader that called itself once for each bracket would need 200000 nested calls here, more
    // than a usual stack holds. The value sits in an unknown member, so this exercises the
    // skipping of values, first with the brackets closed and then with the input ending inside
    // them.
    const size_t depth = 200000;
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    std::string text = R"({"title":"a","pages":[],"active_page":0,"next_id":1,"extra":)" + deep + "}";
    EXPECT_TRUE(document_from_json(text));
    std::string unclosed = R"({"title":"a","extra":)" + std::string(depth, '[');
    Result<DiagramDocument> bad = document_from_json(unclosed);
    ASSERT_FALSE(bad);
    // rfind with position 0 can match only at the start, so this is a test for a prefix. The
    // column itself is left open.
    EXPECT_EQ(bad.error().rfind("EOF while parsing a list at line 1 column ", 0), 0u) << bad.error();
}

TEST(JsonReader, NonFiniteValueIsWrittenAsANumberThatReadsBack) {
    DiagramDocument doc = new_document();
    DiagramShape s = new_shape(1, ShapeKind::Rectangle, std::nanf(""), std::numeric_limits<float>::infinity(), "a");
    // new_shape takes a position but no size, so the width is set afterwards.
    s.width = -std::numeric_limits<float>::infinity();
    current_page_mut(doc).shapes.push_back(s);
    std::string text = to_json(doc);
    // The words are searched in the whole text, names included, so this works only as long as no
    // member name, enumeration value or string in this drawing contains one of them.
    for (const char* word : {"null", "inf", "nan"}) EXPECT_EQ(text.find(word), std::string::npos) << word;
    Result<DiagramDocument> back = document_from_json(text);
    ASSERT_TRUE(back) << back.error();
    const DiagramShape& b = back->pages[0].shapes[0];
    EXPECT_EQ(b.x, 0.0f);
    // Infinity is written as 3.4028235e38, the shortest text for the largest float, and therefore
    // reads back as exactly FLT_MAX.
    EXPECT_EQ(b.y, FLT_MAX);
    EXPECT_EQ(b.width, -FLT_MAX);
}

// Gives each test an empty directory of its own and removes it afterwards, also when an assertion
// has ended the test early.
class JsonFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps two runs of the same test at the same time from sharing a
        // directory, where one would delete the files of the other.
        dir = fs::temp_directory_path() / ("tolvane_json_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                           std::to_string(std::random_device{}()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode keeps line ends as given on Windows, and path_from_utf8 lets names such as
    // 図面.tolv work there. The stream is a temporary that is closed at the end of its statement, so
    // the bytes are written before the path is returned.
    fs::path file(std::string_view name, std::string_view bytes) {
        fs::path p = dir / path_from_utf8(name);
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    fs::path dir;
};

TEST_F(JsonFile, LoadMessages) {
    const std::pair<fs::path, std::string> cases[] = {
        {file("empty.tolv", ""), "JSON解析エラー: EOF while parsing a value at line 1 column 0"},
        {file("bom.tolv", "\xEF\xBB\xBF{}"), "JSON解析エラー: expected value at line 1 column 1"},
        {file("dup.json", R"({"title":"a","title":"b"})"), "JSON解析エラー: duplicate field `title` at line 1 column 20"},
    };
    for (const auto& [path, message] : cases) {
        Result<DiagramDocument> doc = load_json_document(path);
        EXPECT_EQ(doc.error(), message);
    }
    // Three failures that count as reading and not as parsing: bytes that are not UTF-8, a file
    // that does not exist, and a directory. The same sort of stray byte given straight to
    // document_from_json yields a parser message with a column instead.
    for (const fs::path& path : {file("latin1.tolv", "{\"title\":\"caf\xe9\"}"), dir / "missing.tolv", dir}) {
        Result<DiagramDocument> doc = load_json_document(path);
        ASSERT_FALSE(doc);
        EXPECT_EQ(doc.error().rfind("読み込みエラー: ", 0), 0u) << doc.error();
        // Some detail has to follow the prefix, but its wording is not fixed here.
        EXPECT_GT(doc.error().size(), std::string_view("読み込みエラー: ").size());
    }
}

TEST_F(JsonFile, LoadsWhatWasSavedAndDropsExtraMembers) {
    // The added version member is accepted on loading but has no place in the document, so saving
    // gives kEmptyDrawing again without it.
    std::string text = replaced(kEmptyDrawing, "\"next_id\": 1", "\"next_id\": 1,\n  \"version\": 3");
    Result<DiagramDocument> doc = load_json_document(file("図面.tolv", text));
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(to_json(*doc), kEmptyDrawing);

    // The file has no pages and an index of 3 that points nowhere. Asking for the current page
    // afterwards must still give a usable default page, with the index at 0.
    Result<DiagramDocument> empty = load_json_document(file("nopages.json", R"({"title":"t","pages":[],"active_page":3,"next_id":1})"));
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(current_page_mut(*empty).name, "ページ-1");
    EXPECT_EQ(empty->active_page, 0u);
}
