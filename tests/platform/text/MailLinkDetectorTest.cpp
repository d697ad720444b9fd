// Mail links next to web links in the link detector.
#include "text/RegularExpression.h"

#include <gtest/gtest.h>

namespace {

// A bare address is no link for this detector, unlike one with mailto: in front. The scheme alone
// is not enough either: an address needs text on both sides of its @.
TEST(MailLinkDetectorTest, findsMailtoLinksThatNameAnAddress) {
    struct Case {
        std::string text;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {"write to mailto:me@example.org, or see www.example.org.", {"mailto:me@example.org", "http://www.example.org"}},
        {"MAILTO:Team@Example.org!", {"MAILTO:Team@Example.org"}},
        {"mailto: alone, mailto:nobody, mailto:@x.org and me@example.org", {}},
    };
    const ns::NSDataDetector detector(ns::NSDataDetector::link);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> found;
        for (const auto& r : detector.matches(c.text, {}, {0, ns::utf16Length(c.text)}))
            found.push_back(r.url()->absoluteString());
        EXPECT_EQ(found, c.links);
    }
    // The emoji takes two units and the space one, so the link starts at 3; its 14 units are all
    // ASCII.
    const std::string text = "😀 mailto:a@b.org";
    EXPECT_EQ(detector.matches(text, {}, {0, ns::utf16Length(text)}).at(0).range(), (ns::NSRange{3, 14}));
}

}  // namespace
