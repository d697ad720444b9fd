/*
 * Checks the text report, the type queries and the loading of extension items, using a provider
 * made by pngAndText(). The report and availability tests compare lines and their order. The
 * loading test gets its results on a background queue, so it stores them under a lock and waits on
 * Calls for the expected number.
 */
#include "QuillmarkAll/foundation/NSExtensionItem+Quillmark.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using qm::TypeIdentifierEnum;

// Registers an image as raw bytes, then a text and a URL as items. The order of registration
// matters, since the report lists the types in that order.
std::shared_ptr<ns::ItemProvider> pngAndText() {
    auto provider = ns::ItemProvider::make();
    provider->registerDataRepresentation("public.png", [] { return std::optional(ns::Data{1, 2, 3}); });
    provider->registerItem("public.utf8-plain-text", [] { return std::optional<ns::SecureCodingItem>(std::string("hi")); });
    provider->registerItem("public.url", [] {
        return std::optional<ns::SecureCodingItem>(*ns::URL::from("https://blinkvista.eu/"));
    });
    return provider;
}

// Waits for a number of call-backs from the background queue.
class Calls {
public:
    void add() {
        std::lock_guard guard(lock_);
        ++count_;
        changed_.notify_all();
    }
    // True as soon as at least n calls have come in, also when they came before the wait. The time
    // limit turns a missing call into a failure and not a hang.
    bool waitFor(int n) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return count_ >= n; });
    }
    int count() {
        std::lock_guard guard(lock_);
        return count_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(ExtensionItemTest, theReportHasItsHeaderAndEndAndOnlyWhatTheItemHolds) {
    auto bare = ns::ExtensionItem::make();
    auto lines = qm::render(*bare);
    ASSERT_EQ(lines.size(), 2u);
    // The lines hold addresses that change from run to run, so just their beginnings are compared,
    // with rfind at position 0 as a prefix test.
    EXPECT_EQ(lines[0].rfind("NSExtensionItem 0x", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("/\\ -- END 0x", 0), 0u) << lines[1];
    // The last 35 characters are one space and 34 dashes.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 35), " " + std::string(34, '-'));

    // An empty list is not the same as no list: it adds a line with count=0, where an unset one
    // adds nothing.
    bare->attachments = std::vector<std::shared_ptr<ns::ItemProvider>>{};
    lines = qm::render(*bare);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "-> .attachments (count=0):");

    auto item = ns::ExtensionItem::make();
    auto named = pngAndText();
    named->suggestedName = "photo";
    item->attachments = std::vector{pngAndText(), named};
    item->attributedTitle = "Title";
    // The space in "a b" is there on purpose: the report strips white space from the value, so it
    // appears as "ab".
    item->userInfo.emplace("NSExtensionItemAttachmentsKey", ns::PropertyValue(ns::PropertyValue::Array{ns::PropertyValue(std::string("a b"))}));
    lines = qm::render(*item, std::string("> "));
    for (const auto& line : lines) EXPECT_EQ(line.rfind("> ", 0), 0u) << line;
    // Eight lines: header, attachments heading, two providers, title, userInfo heading, its one
    // entry, and the end.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2].rfind("> " "    #0 public.png, public.utf8-plain-text, public.url: <NSItemProvider:", 0), 0u) << lines[2];
    const auto endsWith = [](const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(lines[2], "\")} suggestedName:nil")) << lines[2];
    EXPECT_TRUE(endsWith(lines[3], " suggestedName:photo")) << lines[3];
    // The provider's description without its white space and line breaks.
    EXPECT_NE(lines[2].find("<NSItemProvider:0x"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("{types=(\"public.png\"\"public.utf8-plain-text\"\"public.url\")}"), std::string::npos);
    EXPECT_EQ(lines[4], "> -> .attributedTitle: \"Title\"");
    EXPECT_EQ(lines[5], "> -> .userInfo dictionary (1 entries):");
    EXPECT_EQ(lines[6], "> " "    NSExtensionItemAttachmentsKey: (\"ab\")");
    EXPECT_EQ(qm::prefixingLinesWith({"a"}, std::nullopt), std::vector<std::string>{"a"});
}

TEST(ExtensionItemTest, availabilityListsEachRequestedTypeAnAttachmentOffers) {
    auto empty = ns::ExtensionItem::make();
    auto item = ns::ExtensionItem::make();
    item->attachments = std::vector{pngAndText()};
    const qm::ExtensionItems items = {empty, item};
    EXPECT_TRUE(qm::renderAvailabilityOf(items, {}).empty());
    // The result follows the order of the requested types, so the URL comes before the image
    // although it was registered later. The PDF type is not offered and gives no line. The empty
    // item still counts, which makes the index 1.
    EXPECT_EQ(qm::renderAvailabilityOf(items, {TypeIdentifierEnum::url, TypeIdentifierEnum::png, TypeIdentifierEnum::pdf}),
              (std::vector<std::string>{"Item 1, attachment 0 has representation \"public.url\"",
                                        "Item 1, attachment 0 has representation \"public.png\""}));
    EXPECT_EQ(qm::itemProviders(items).size(), 1u);
    // A PNG is found by asking for the general image type, so the match goes by conformance and
    // not by equal names.
    EXPECT_EQ(qm::firstItemProviderWithRepresentationConfirming(items, TypeIdentifierEnum::image), (*item->attachments)[0]);
    EXPECT_TRUE(qm::itemProviders(items, TypeIdentifierEnum::pdf).empty());
}

TEST(ExtensionItemTest, loadingCallsBackOncePerRegisteredTypeOfAConformingAttachment) {
    auto item = ns::ExtensionItem::make();
    item->attachments = std::vector{pngAndText()};
    Calls none;
    // Returns false when no attachment conforms. That its callback stays silent is checked at the
    // end of the test, after the other load has had time to run.
    EXPECT_FALSE(qm::loadItem<ns::Data>(*item, TypeIdentifierEnum::pdf, [&](qm::Result<ns::Data>) { none.add(); }));

    std::mutex lock;
    std::vector<std::string> outcomes;
    Calls calls;
    // The image type selects the attachment, but then its three registered types are all loaded.
    // Asked for a string, the text succeeds, while the image data and the URL each report a
    // failure.
    EXPECT_TRUE(qm::loadItem<std::string>(*item, TypeIdentifierEnum::image, [&](qm::Result<std::string> result) {
        {
            std::lock_guard guard(lock);
            if (result.isSuccess()) outcomes.push_back("success " + *result.successValue());
            else outcomes.push_back("failure " + qm::errorCaseText(*result.failureValue()));
        }
        // Counted after the outcome is stored, so when the wait for three calls ends, three
        // outcomes are in the list.
        calls.add();
    }));
    ASSERT_TRUE(calls.waitFor(3));
    // The callbacks may finish in any order, so sorting makes the comparison by index stable.
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0], "failure \"The item is a Data, not a String\"");
    EXPECT_EQ(outcomes[1], "failure \"The item is a URL, not a String\"");
    EXPECT_EQ(outcomes[2], "success hi");
    EXPECT_EQ(none.count(), 0);
}

}  // namespace
