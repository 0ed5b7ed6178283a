/*
 * Runs sample documents through a pull reader that hands out XML events one at a time, through the
 * helpers that pick attributes out of a tag's raw text, and through the functions that escape and
 * repair text for XML. The reader tests go through events(), which flattens a whole document into
 * short strings, so one comparison covers order and content. Text events and attribute lists come
 * out with references undecoded; decoding is a separate step, checked on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/xml_reader.h"
#include "exchange/xml_text.h"

using namespace tolvane;

namespace {

// Events as short strings: "<a", "<a/>", "</a", "'text", "!" for an error.
std::vector<std::string> events(std::string_view xml) {
    std::vector<std::string> out;
    XmlPullReader r(xml);
    // The loop has no condition of its own: it leaves through the Error or the End case, so
    // nothing is read after a syntax error.
    for (XmlEvent ev = r.next();; ev = r.next()) {
        switch (ev.kind) {
        case XmlEventKind::StartTag: out.push_back("<" + std::string(ev.name)); break;
        case XmlEventKind::EmptyTag: out.push_back("<" + std::string(ev.name) + "/>"); break;
        case XmlEventKind::EndTag: out.push_back("</" + std::string(ev.name)); break;
        case XmlEventKind::Text: out.push_back("'" + std::string(ev.text)); break;
        case XmlEventKind::Error: out.push_back("!"); return out;
        case XmlEventKind::End: return out;
        }
    }
}

using V = std::vector<std::string>;

}  // namespace

// The byte order mark, declaration, DOCTYPE, comment, CDATA section and whitespace-only runs give
// no event. The comment still splits the text around it in two, each part trimmed. A '>' inside a
// quoted attribute value does not close the tag.
TEST(XmlReader, ReportsTagsAndKeepsReferencesInTextRaw) {
    std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
        "<!DOCTYPE r [ <!ENTITY x \"y\"> ]>\n"
        "<v:r a=\"1>2\">\n  <c/>  one &amp; &unknown; &#x41; two \n<!-- note --><![CDATA[<skip>]]>after"
        "<d x='1'/>\r\n\t \n</v:r >";
    EXPECT_EQ(events(xml), (V{"<v:r", "<c/>", "'one &amp; &unknown; &#x41; two", "'after", "<d/>", "</v:r"}));
}

// Text with a bad reference is withheld whole: "x & y" gives the error and no text event, not even
// for the "x" before it.
TEST(XmlReader, SyntaxErrorEndsReadingAfterWhatCameBefore) {
    struct Case {
        const char* xml;
        V expected;
    } cases[] = {
        {"<a><b></a>", {"<a", "<b", "!"}},
        {"<a/></a>", {"<a/>", "!"}},
        {"<a>x & y</a>", {"<a", "!"}},
        {"<a>x &amp y &lt;</a>", {"<a", "!"}},
        {"<a>ok</a><b attr=\"unterminated", {"<a", "'ok", "</a", "!"}},
        {"<a><!-- never closed", {"<a", "!"}},
        {"<a>< b/></a>", {"<a", "!"}},
        {"<a>open", {"<a", "'open"}},  // the end of input is no error
    };
    for (const Case& c : cases) EXPECT_EQ(events(c.xml), c.expected) << c.xml;
    // Nesting deeper than the bound ends the reading like any syntax error.
    std::string deep;
    for (size_t i = 0; i < XmlPullReader::kMaxDepth; ++i) deep += "<a>";
    std::vector<std::string> got = events(deep + "<a>");
    // One start tag for each allowed level plus the error for the tag that goes one too deep.
    ASSERT_EQ(got.size(), XmlPullReader::kMaxDepth + 1);
    EXPECT_EQ(got.back(), "!");
    EXPECT_EQ(events(deep + "</a>").back(), "</a");
}

// A quote inside a comment or instruction opens no literal, and "]>" inside one, or inside a
// quoted entity value, does not end the declaration. An unclosed one swallows the rest, so the
// error is the first event.
TEST(XmlReader, CommentsAndInstructionsInsideADeclarationAreSkippedWhole) {
    struct Case {
        const char* xml;
        V expected;
    } cases[] = {
        {"<!DOCTYPE x [ <!-- don't --> ]><a/>", {"<a/>"}},
        {"<!DOCTYPE x [ <?pi it's ?> ]><a/>", {"<a/>"}},
        {"<!DOCTYPE x [ <!-- ]> \" --> <!ENTITY e \"]>'\"> <?pi > ] ?> ]><a>t</a>", {"<a", "'t", "</a"}},
        {"<!DOCTYPE x [ <!-- never closed ]><a/>", {"!"}},
        {"<!DOCTYPE x [ <?pi never closed ]><a/>", {"!"}},
    };
    for (const Case& c : cases) EXPECT_EQ(events(c.xml), c.expected) << c.xml;
}

TEST(XmlReader, ManyAttributesKeepTheFirstOfEachName) {
    // Far more attributes than any real tag: a repeat is still dropped, in linear time.
    std::string tag;
    const int count = 300000;
    for (int i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    tag += " a3=\"again\" a20=\"again\" a299999=\"again\" z=\"last\"";
    auto attrs = element_attributes(tag);
    // The names a0 to a299999 plus z; the three repeats add nothing.
    ASSERT_EQ(attrs.size(), size_t(count) + 1);
    EXPECT_EQ(attrs[3].second, "3");
    EXPECT_EQ(attrs[20].second, "20");
    EXPECT_EQ(attrs[count - 1].second, "299999");
    // With z right after a299999, the repeats have not been moved to the end either.
    EXPECT_EQ(attrs.back(), (std::pair<std::string_view, std::string_view>{"z", "last"}));
}

// "bad" has no value and c has no quotes, so both are dropped without losing what follows. Spaces
// around '=' and single quotes are accepted, and the value of e stays undecoded.
TEST(XmlReader, ElementAttributesSkipMalformedAndKeepFirstOfARepeat) {
    auto attrs = element_attributes(" a=\"1\" bad b = '2' c=3 d=\"x\" a=\"again\" e=\"&lt;\"");
    std::vector<std::pair<std::string, std::string>> got(attrs.begin(), attrs.end());
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}, {"d", "x"}, {"e", "&lt;"}}));
    bool present = false;
    EXPECT_EQ(attribute_value(" e=\"&lt;&amp;\"", "e", &present), "<&");
    EXPECT_TRUE(present);
    // Names are case-sensitive. The call has to turn present back from true to false, the only
    // sign that tells a missing attribute from an empty one.
    EXPECT_EQ(attribute_value(" e=\"1\"", "E", &present), "");
    EXPECT_FALSE(present);
}

TEST(XmlReader, LocalNameIsAfterTheFirstColon) {
    EXPECT_EQ(local_name("v:Shape"), "Shape");
    EXPECT_EQ(local_name("a:b:Cell"), "b:Cell");
    EXPECT_EQ(local_name("Shape"), "Shape");
}

TEST(XmlText, EscapeAndUnescape) {
    EXPECT_EQ(xml_escape("a&b<c>d\"e'f\n日本"), "a&amp;b&lt;c&gt;d&quot;e&apos;f\n日本");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
        {"&amp;lt;", "&lt;"},  // an escaped reference decodes once
        {"&#65;&nbsp;&", "&#65;&nbsp;&"},
        {"x&amp;amp;y", "x&amp;y"},
    };
    for (const Case& c : cases) EXPECT_EQ(xml_unescape(c.in), c.out) << c.in;
    // The "&amp;" already in the text must become "&amp;amp;" to come back unchanged.
    std::string round = "&<>\"' &amp;";
    EXPECT_EQ(xml_unescape(xml_escape(round)), round);
}

TEST(XmlText, EscapeReplacesWhatXmlForbidsAndKeepsTheRest) {
    using namespace std::string_literals;
    struct Case {
        // std::string with the s suffix keeps the zero byte of the first case; a plain literal
        // would end there.
        std::string in, out;
    } cases[] = {
        {"a\0b"s, "a\xEF\xBF\xBD" "b"},
        {"\x01\x08\x0B\x0C\x0E\x1F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFE, U+FFFF
        {"\t\n\r\x7F", "\t\n\r\x7F"},
        {"\xEF\xBF\xBC\xEF\xBF\xBD\xEF\xBC\x81", "\xEF\xBF\xBC\xEF\xBF\xBD\xEF\xBC\x81"},  // U+FFFC, U+FFFD, U+FF01
        {"髙﨑※★℃㈱😀\xF4\x8F\xBF\xBF", "髙﨑※★℃㈱😀\xF4\x8F\xBF\xBF"},  // up to U+10FFFF
        {"<\x02&", "&lt;\xEF\xBF\xBD&amp;"},
    };
    for (const Case& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
}

TEST(XmlText, InvalidUtf8BecomesReplacementCharacters) {
    // The literals are split because a hex escape takes every hex digit after it, so "\xFFb" would
    // be read as one escape.
    EXPECT_EQ(utf8_text("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8_text("\xE3\x81"), "\xEF\xBF\xBD");  // one truncated sequence, one replacement
    // A surrogate is no truncated sequence: 0xED may not be followed by 0xA0, so each of the three
    // bytes is replaced on its own.
    EXPECT_EQ(utf8_text("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(utf8_text("計画"), "計画");
    EXPECT_TRUE(is_valid_utf8("計画"));
    // An overlong two-byte form of U+0000.
    EXPECT_FALSE(is_valid_utf8("\xC0\x80"));
}
