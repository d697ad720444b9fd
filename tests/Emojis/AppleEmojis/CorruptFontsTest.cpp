// Damaged copies of the fixture font, made with a fixed seed: every one is either read or
// refused with FontTableError; none may crash, read outside its bytes (run under the
// sanitizers to see that) or allocate beyond its size.
#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/AppleEmojis/AppleEmojiFontParsers.h"

#include "foundation/OSLog.h"
#include "tests/Emojis/support/SbixFontBuilder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using bvtest::Bytes;
namespace P = emojis::AppleEmojiFontParsers;

// Overwrites a few bytes, favouring big values in the first hundred bytes, where the
// counts and offsets lie.
Bytes damaged(const Bytes& original, std::mt19937& random) {
    Bytes bytes = original;
    if (bytes.empty()) return bytes;
    std::uniform_int_distribution<int> count(1, 6), value(0, 255), kind(0, 3);
    for (int i = count(random); i > 0; --i) {
        const std::size_t limit = kind(random) == 0 ? bytes.size() : std::min<std::size_t>(bytes.size(), 100);
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, limit - 1)(random);
        bytes[at] = kind(random) == 0 ? 0xFF : std::uint8_t(value(random));
    }
    if (kind(random) == 0) bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(random));
    return bytes;
}

template <typename F>
void readOrRefuse(F&& read) {
    try {
        read();
    } catch (const emojis::FontTableError&) {
    }
}

TEST(CorruptFontsTest, damagedTablesAreReadOrRefused) {
    const auto fixture = bvtest::standardFixture();
    std::mt19937 random(20240521);
    oslog::setStderrEnabled(false);
    for (const auto& table : fixture.tables()) {
        for (int round = 0; round < 400; ++round) {
            const Bytes bytes = damaged(table.bytes, random);
            readOrRefuse([&] {
                if (table.tag == "head") P::parseHeadTable(bytes);
                if (table.tag == "name") P::parseNameTable(bytes);
                if (table.tag == "maxp") P::parseMaxpTable(bytes);
                if (table.tag == "post") P::parsePostTable(bytes);
                if (table.tag == "sbix") {
                    const auto sbix = P::parseSbixTable(bytes, std::uint16_t(fixture.glyphCount()));
                    for (const auto& s : sbix.strikes) EXPECT_LE(s.numGlyphs(), fixture.glyphCount());
                }
            });
        }
    }
    oslog::setStderrEnabled(true);
}

TEST(CorruptFontsTest, damagedFontFilesGiveABridgeOrNone) {
    const Bytes font = bvtest::standardFixture().collectionWithThisSecond();
    std::mt19937 random(977);
    bvtest::TempDir dir;
    oslog::setStderrEnabled(false);
    int bridges = 0;
    for (int round = 0; round < 300; ++round) {
        bvtest::writeBytes(dir / "font.ttc", damaged(font, random));
        auto descriptors = ct::FontDescriptor::createFontDescriptorsFromURL(dir / "font.ttc");
        if (!descriptors) continue;
        for (const auto& d : *descriptors) {
            auto bridge = emojis::AppleColorEmojiFontBridge::make(d);
            if (!bridge) continue;
            ++bridges;
            for (const auto& eid : bridge->eids())
                for (auto ppem : bridge->ace().ppems()) bridge->dataFor(eid, ppem);
            for (auto ppem : bridge->ace().ppems())
                for (std::int64_t g = 0; g < bridge->ace().numGlyphs(); ++g) bridge->ace().dataFor(ppem, g);
        }
    }
    oslog::setStderrEnabled(true);
    // Most damage lands in image bytes or unread fields: the reader still gets through.
    EXPECT_GT(bridges, 0);
}

}  // namespace
