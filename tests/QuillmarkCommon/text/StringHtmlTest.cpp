/*
 * Tests the table of named HTML entities, the decoder for named and numeric references, and the
 * list of non-visible ASCII codes. The decoder leaves what it cannot resolve as it stands.
 */
#include "QuillmarkAll/text/String+Ascii.h"
#include "QuillmarkAll/text/String+HTML.h"

#include <gtest/gtest.h>

TEST(StringHtmlTest, tableHoldsTheHtml4Entities) {
    const auto& t = qm::characterEntities();
    // HTML 4 defines 252 entities; "&apos;" is not one of them and makes 253.
    EXPECT_EQ(t.size(), 253u);
    struct Row { const char* name; char32_t scalar; };
    for (const Row r : {Row{"&quot;", 0x22}, Row{"&amp;", 0x26}, Row{"&apos;", 0x27}, Row{"&lt;", 0x3C},
                        Row{"&gt;", 0x3E}, Row{"&nbsp;", 0xA0}, Row{"&shy;", 0xAD}, Row{"&euro;", 0x20AC},
                        Row{"&lang;", 0x2329}, Row{"&rang;", 0x232A}, Row{"&diams;", 0x2666}}) {
        ASSERT_TRUE(t.contains(r.name)) << r.name;
        EXPECT_EQ(t.at(r.name), r.scalar) << r.name;
    }
}

TEST(StringHtmlTest, decodesReferences) {
    struct Case { std::string in, out; };
    // A reference runs from "&" to the next ";", so in "a & b &amp; c" the first "&" swallows the
    // real entity and nothing is decoded. Decoding is a single pass: "&amp;amp;" gives "&amp;".
    // Surrogates and values above 0x10FFFF stay as text.
    const Case cases[] = {
        {"a &lt;b&gt; &amp; c", "a <b> & c"},
        {"&apos;", "'"},
        {"&#65;&#x41;&#X41;", "AAA"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#;", std::string("\0", 1)},
        {"&#xD800;", "&#xD800;"},
        {"&#x110000;", "&#x110000;"},
        {"&#x100000041;", "&#x100000041;"},
        {"&#99999999999999999999999;", "&#99999999999999999999999;"},
        {"&foo;", "&foo;"},
        {"&AMP;", "&AMP;"},
        {"AT&T", "AT&T"},
        {"a & b &amp; c", "a & b &amp; c"},
        {"&amp;amp;", "&amp;"},
        {"", ""},
        {"plain", "plain"},
        {"&#65x;", "A"},
        {"&#-65;", "&#-65;"},
        {"&# 65;", "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::decodeHTML(c.in), c.out) << c.in;
}

TEST(StringHtmlTest, namesNonVisibleAscii) {
    const auto& codes = qm::AsciiCode::nonVisibles();
    // Codes 0 to 32 and then 127 make 34 entries, so the index equals the code except for the last
    // one, at index 33.
    ASSERT_EQ(codes.size(), 34u);
    EXPECT_EQ(codes.back().code(), 127);
    EXPECT_EQ(codes.back().name(), "DEL");
    EXPECT_EQ(codes[32].name(), "SPA");
    EXPECT_EQ(codes[13].description(), "enter / carriage return");
    for (int i = 0; i < 33; ++i) EXPECT_EQ(codes[i].code(), i);
}
