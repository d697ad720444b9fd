// The committed catalogue text against the figures it must meet, and against the
// generator run afresh on Debian's emoji-test.txt when that file is installed.
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/tooling/CatalogueText.h"

#include "tests/support/TestSupport.h"
#include "text/Characters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace emojis;

namespace {

// The text is decoded on the first call and kept for the rest of the run, so the tests here share
// one copy and none may depend on running before another. The returned reference stays valid until
// the program ends.
const std::string& decodedBytes() {
    static const std::string bytes = base64Decode(base64EmojiProtoBuff);
    return bytes;
}

// The first call also triggers decodedBytes(), after which both results are reused. Tests may
// therefore keep references to single rows.
const JovuEmojiInfos3Array& rows() {
    static const JovuEmojiInfos3Array array = decodeJovuEmojiInfos3Array(decodedBytes());
    return array;
}

// Values are taken as int so that bytes above 0x7F can be listed without a narrowing error in the
// braces; each one is then cut down to a char. The result may hold zero bytes, since nothing here
// treats it as a C string.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

}  // namespace

TEST(EmbeddedCatalogueTest, isBase64InLinesOf150Characters) {
    const std::string_view text = base64EmojiProtoBuff;
    // The figures in these tests fit together: 1898 full lines of 150 characters with their line
    // breaks and a last line of 40 give 1898 × 151 + 40 = 286638. Without the breaks there are
    // 284740 characters, which stand for 213555 bytes, or 213554 once a single padding character
    // is taken off.
    EXPECT_EQ(text.size(), 286638u);
    std::size_t lines = 0, start = 0;
    // The last line is the one without a line break after it. A break at the very end of the text
    // would add an empty last line and fail the check for 40 characters.
    while (true) {
        const auto end = text.find('\n', start);
        const auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++lines;
        if (end == std::string_view::npos) {
            EXPECT_EQ(line.size(), 40u);
            break;
        }
        // A fatal check stops at the first line of the wrong length, because one shifted character
        // would otherwise be reported again for nearly every line after it.
        ASSERT_EQ(line.size(), 150u) << "line " << lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 1899u);
    const auto fill = text.find('=');
    ASSERT_NE(fill, std::string_view::npos);
    // From the first padding character on, nothing but padding may follow, so neither a line break
    // nor a second encoded block can come after it.
    EXPECT_EQ(text.find_first_not_of('=', fill), std::string_view::npos);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\n"),
              std::string_view::npos);
}

TEST(EmbeddedCatalogueTest, decodesToOneMessageOf213554Bytes) {
    EXPECT_EQ(decodedBytes().size(), 213554u);
    // The decoder has to skip line breaks: the same text with and without them must give the same
    // bytes.
    std::string flat(base64EmojiProtoBuff);
    std::erase(flat, '\n');
    EXPECT_EQ(base64Decode(flat), decodedBytes());
    EXPECT_EQ(rows().emojiinfos3_size(), 3317);
    // Writing the decoded rows out again must reproduce the input exactly. This holds only while
    // the encoder keeps the field order and leaves out the same default values as the committed
    // data.
    EXPECT_EQ(encode(rows()), decodedBytes());
}

TEST(EmbeddedCatalogueTest, holdsTheWorkedRowsByteForByte) {
    const std::string grinning = bytes({0x0A, 0x35, 0x0A, 0x03, 0x80, 0xEC, 0x07, 0x1A, 0x0D}) + "Grinning Face" +
                                 bytes({0x2A, 0x11}) + "Smileys & Emotion" + bytes({0x32, 0x0C}) + "face-smiling";
    // The first row is tied to the start of the data, while the second worked row may stand
    // anywhere, so only its presence is checked.
    EXPECT_TRUE(decodedBytes().starts_with(grinning));
    const std::string waving = bytes({0x0A, 0x46, 0x0A, 0x06, 0xCB, 0xE8, 0x07, 0xFB, 0xE7, 0x07, 0x1A, 0x13}) +
                               "Waving Hand - Light" + bytes({0x20, 0xD9, 0x81, 0x01, 0x2A, 0x0D}) + "People & Body" +
                               bytes({0x32, 0x11}) + "hand-fingers-open" + bytes({0x42, 0x01, 0x02});
    EXPECT_NE(decodedBytes().find(waving), std::string::npos);
    // Without this flag the test would pass unnoticed if no row carried the name and the checks in
    // the loop never ran.
    bool neutralFound = false;
    for (const auto& row : rows().emojiinfos3()) {
        if (row.unicodename() != "Waving Hand - Neutral") continue;
        neutralFound = true;
        EXPECT_EQ(row.sortindex(), 16600);
        // The neutral row ends in 1 where the Light row above ends in 2, so the two are told apart
        // by their last byte.
        EXPECT_TRUE(encode(row).ends_with(bytes({0x42, 0x01, 0x01})));
    }
    EXPECT_TRUE(neutralFound);
}

TEST(EmbeddedCatalogueTest, runsItsGroupsAndSubgroupsInOrder) {
    std::vector<std::pair<std::string, int>> groups;
    std::vector<std::string> subgroupRuns;
    std::map<std::string, std::string> subgroupGroup;
    for (const auto& row : rows().emojiinfos3()) {
        // A new entry begins whenever the group differs from that of the row before. A group that
        // came back later would thus add a tenth entry and fail the comparison, which makes this a
        // check of order and of unbroken runs as well as of counts. The nine counts add up to
        // 3317, the number of rows.
        if (groups.empty() || groups.back().first != row.group()) groups.emplace_back(row.group(), 0);
        ++groups.back().second;
        if (subgroupRuns.empty() || subgroupRuns.back() != row.subgroup()) subgroupRuns.push_back(row.subgroup());
        // Inserting leaves an entry that is already there untouched, so the iterator gives the
        // group first seen with this subgroup. A subgroup used under two groups fails here.
        const auto [it, inserted] = subgroupGroup.emplace(row.subgroup(), row.group());
        EXPECT_EQ(it->second, row.group()) << row.subgroup();
    }
    const std::vector<std::pair<std::string, int>> expected{
        {"Smileys & Emotion", 166}, {"People & Body", 1810}, {"Animals & Nature", 152},
        {"Food & Drink", 133},      {"Travel & Places", 218}, {"Activities", 85},
        {"Objects", 261},           {"Symbols", 223},         {"Flags", 269}};
    EXPECT_EQ(groups, expected);
    // As many runs as distinct names means that no subgroup is interrupted and taken up again
    // later.
    EXPECT_EQ(subgroupRuns.size(), 99u);
    EXPECT_EQ(std::set<std::string>(subgroupRuns.begin(), subgroupRuns.end()).size(), 99u);
}

TEST(EmbeddedCatalogueTest, numbersBasesByHundredsAndTonesAfterThem) {
    const auto& all = rows().emojiinfos3();
    EXPECT_EQ(all.Get(0).unicodename(), "Grinning Face");
    EXPECT_EQ(all.Get(0).sortindex(), 0);
    EXPECT_EQ(all.Get(all.size() - 1).unicodename(), "Flag: Wales");
    // The last index follows from the counts below: 1565 untoned rows and 292 neutral ones make
    // 1857 bases, and 13 numbers are left unused, so the last base is number 1870 and has the
    // index 1869 × 100.
    EXPECT_EQ(all.Get(all.size() - 1).sortindex(), 186900);

    std::set<std::vector<std::uint32_t>> scalarLists, identifiers;
    std::set<std::int32_t> sortIndexes;
    int untoned = 0, tonedBases = 0;
    // Starting one step below zero makes the first row, with index 0, a regular step of 100
    // instead of a gap.
    std::int32_t previousBase = -100;
    std::vector<std::int32_t> gaps;
    for (int i = 0; i < all.size(); ++i) {
        const auto& row = all.Get(i);
        SCOPED_TRACE(row.unicodename());
        EXPECT_EQ(row.status(), 0);
        EXPECT_TRUE(scalarLists.insert({row.uint32s().begin(), row.uint32s().end()}).second);
        // This is stricter than the check before it: two rows whose scalars differ as written may
        // still become equal once normalised, and then they would share an identifier.
        EXPECT_TRUE(identifiers.insert(normalize({row.uint32s().begin(), row.uint32s().end()})).second);
        EXPECT_TRUE(sortIndexes.insert(row.sortindex()).second);
        EXPECT_GE(row.uint32s_size(), 1);
        EXPECT_LE(row.uint32s_size(), 7);
        // The limit counts characters, not bytes, which matters for names with accented letters.
        EXPECT_LE(text::characterCount(row.unicodename()), 54u);
        if (i > 0) {
            EXPECT_GT(row.sortindex(), all.Get(i - 1).sortindex());
        }

        if (row.skintones_size() == 0) {
            ++untoned;
        } else {
            ASSERT_EQ(row.skintones_size(), 1);
            // Tone rows leave the loop here and are checked from their neutral row instead,
            // through the offsets 1 to 5. None can escape that, because 1565 + 292 × 6 already
            // accounts for all 3317 rows.
            if (row.skintones(0) != JovuSkinTone::neutral) continue;
            // A neutral row and its five tone rows.
            ++tonedBases;
            const UInt32s neutral = normalize({row.uint32s().begin(), row.uint32s().end()});
            EXPECT_TRUE(std::none_of(neutral.begin(), neutral.end(), UInt32Predicate::isSkinTone));
            EXPECT_TRUE(row.unicodename().ends_with(" - Neutral"));
            // The suffix " - Neutral" has 10 characters, so "Waving Hand - Neutral" leaves "Waving
            // Hand", from which the five toned names are built.
            const std::string base = row.unicodename().substr(0, row.unicodename().size() - 10);
            const char* shortNames[] = {"Light", "MediumLight", "Medium", "MediumDark", "Dark"};
            // The offset t ties four things together. For t = 1 the row has the neutral index plus
            // 1, the tone value 2, the name ending Light and the scalar 0x1F3FB; for t = 5 these
            // are plus 5, 6, Dark and 0x1F3FF.
            for (int t = 1; t <= 5; ++t) {
                ASSERT_LT(i + t, all.size());
                const auto& toned = all.Get(i + t);
                EXPECT_EQ(toned.sortindex(), row.sortindex() + t);
                ASSERT_EQ(toned.skintones_size(), 1);
                EXPECT_EQ(int(toned.skintones(0)), t + 1);
                EXPECT_EQ(toned.unicodename(), base + " - " + shortNames[t - 1]);
                const UInt32s eid = normalize({toned.uint32s().begin(), toned.uint32s().end()});
                // The size is checked first because the next line reads the second scalar, where
                // the tone must stand, directly after the first one.
                ASSERT_GE(eid.size(), 2u);
                EXPECT_EQ(eid[1], 0x1F3FAu + std::uint32_t(t));
                EXPECT_EQ(std::count_if(eid.begin(), eid.end(), UInt32Predicate::isSkinTone), 1);
            }
        }
        // Only untoned and neutral rows get this far, so the multiples of 100 belong to bases and
        // the numbers just above them are free for tones.
        EXPECT_EQ(row.sortindex() % 100, 0);
        // What is recorded is the index after the jump, not the unused number: 20500 is the first
        // base that follows the missing one.
        if (row.sortindex() - previousBase != 100) gaps.push_back(row.sortindex());
        previousBase = row.sortindex();
    }
    EXPECT_EQ(untoned, 1565);
    EXPECT_EQ(tonedBases, 292);
    // Only the left-out handshake and the twelve kiss, couple and holding-hands emoji leave gaps.
    EXPECT_EQ(gaps, (std::vector<std::int32_t>{20500, 49800}));
}

TEST(EmbeddedCatalogueTest, convertsEveryRowToAnEntryAndBack) {
    const auto entries = decodeCatalogue(base64EmojiProtoBuff);
    ASSERT_EQ(entries.size(), 3317u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Rows are compared by position, so the entries must keep the order of the messages. The
        // check is fatal, as one shifted entry would make the rest fail too.
        ASSERT_TRUE(messagesEqual(makeJovuEmojiInfo3(entries[i]), rows().emojiinfos3(int(i)))) << entries[i].description();
    }
    std::vector<JovuEmojiInfo3> back;
    for (const auto& e : entries) back.push_back(makeJovuEmojiInfo3(e));
    // Going back through the entries to the identical bytes shows that the conversion loses no
    // field that these rows use.
    EXPECT_EQ(encode(makeJovuEmojiInfos3Array(back)), decodedBytes());
}

TEST(EmbeddedCatalogueTest, capitalisesEveryWordOfTheStandardsNames) {
    std::set<std::string> names;
    for (const auto& row : rows().emojiinfos3()) names.insert(row.unicodename());
    // The samples cover the odd cases of the rule: short forms such as "Ok" and "Atm" keep only
    // their first capital, a letter after a hyphen is raised, as in "T-Rex", and the one after the
    // curved apostrophe in "D’ivoire" is not.
    for (const char* name : {"Grinning Face With Big Eyes", "Ok Hand - Light", "Ok Button", "Atm Sign", "T-Rex", "Flag: Côte D’ivoire",
                             "Waving Hand - Neutral", "Man Technologist - Light", "Keycap: #"})
        EXPECT_TRUE(names.contains(name)) << name;
}

TEST(EmbeddedCatalogueTest, isWhatTheGeneratorMakesFromEmojiTest) {
    const std::filesystem::path source = "/usr/share/unicode/emoji/emoji-test.txt";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << source << " is not installed";
    const std::string fileText = bvtest::readFile(source);
    // Another release of the list would hold other emoji, so a difference would say nothing about
    // the generator. Skipping returns from the test at once.
    if (fileText.find("# Version: 15.0") == std::string::npos) GTEST_SKIP() << source << " is not Emoji 15.0";
    // The generator prints how long it took. Capturing keeps that line out of the test output and
    // lets it be checked; the capture has to be ended before the checks below can report anything.
    testing::internal::CaptureStdout();
    const std::string made = CatalogueText::fromEmojiTest(fileText);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(printed.starts_with("createEmojiInfos() took ")) << printed;
    // The texts are compared inside a plain truth check, so a failure prints the short message
    // instead of two texts of 286638 characters.
    EXPECT_TRUE(made == base64EmojiProtoBuff) << "the committed text differs from a fresh run of the generator";
    // The committed text exists twice, in the header and as a file, so both have to be replaced
    // together after a new run.
    EXPECT_TRUE(made == bvtest::readFile(bvtest::sourceDir() / "emoji-data/FullEmojisData.b64"));
}
