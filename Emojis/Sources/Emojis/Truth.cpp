/*
 * Prints a report on the emoji managers and checks that the image sources cover the emojis used by
 * bags and dramas. testImageAvailability resolves the codes to types and gathers the utilizers,
 * then _testImageAvailabilityFor runs _testType once per type. The misses that come back are
 * compared with KnownToFailEids, and what remains decides the result. Printing is interleaved with
 * the checking, so reordering the calls also reorders the report.
 */
#include "Emojis/Truth.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiHelper.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/os/console/ConsoleReports.h"
#include "QuillmarkAll/os/console/QuilTable.h"
#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "QuillmarkAll/text/String+ArraySequence+Quillmark.h"
#include "QuillmarkAll/text/String+Padding.h"

#include <algorithm>

namespace emojis {
namespace {

void say(const std::string& line) { qm::Conso::crint(line); }

std::vector<std::string> codesOf(const std::vector<EmojiType>& types) {
    std::vector<std::string> out;
    for (const auto& t : types) out.push_back(t.code().value());
    return out;
}

// A sorted copy, so the printed lists do not depend on the order in which the set iterates.
std::vector<Emoji> inEmojiOrder(const EmojiSet& set) {
    std::vector<Emoji> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

std::string stringsJoined(const std::vector<Emoji>& emojis) {
    std::vector<std::string> texts;
    for (const auto& e : emojis) texts.push_back(e.string());
    return qm::joinedCS(texts);
}

}  // namespace

const std::map<Brand, std::set<EmojiIdentifier>>& KnownToFailEids() {
    // Built once, on the first call. Later calls return the same map, so references and iterators
    // into it stay valid between calls.
    static const std::map<Brand, std::set<EmojiIdentifier>> known = [] {
        const auto eidsOf = [](std::string_view text) {
            std::set<EmojiIdentifier> out;
            for (const auto& e : EmojiHelper::emojisFrom(text, ",; :\n\t")) out.insert(e.eid());
            return out;
        };
        // U+2695 followed by U+FE0F, the variation selector that asks for emoji presentation.
        // Written as escapes, the invisible second code point can be seen.
        const std::string medical = "\u2695\uFE0F";
        return std::map<Brand, std::set<EmojiIdentifier>>{
            {Brand::Apple(), eidsOf(medical)}, {Brand::AppleFiles(), eidsOf(medical)}, {Brand::Twemoji(), {}},
            {Brand::JoyPixels(), {}},          {Brand::OpenMoji(), {}},                {Brand::NotoEmoji(), {}},
        };
    }();
    return known;
}

Truth::Truth(const EmojiManagers& emojiManagers)
    : tm(emojiManagers.tm()), eim(emojiManagers.eim()), bm(emojiManagers.bm()), dm(emojiManagers.dm()) {}

void Truth::printInfo() const {
    const auto codes = codesOf(tm->types());
    say("🔵 🔵 🔵 🔵 🔵 🔵 Emoji Truth:");
    say("🔵 🔵 " + std::to_string(tm->types().size()) + " Types:");
    say("🔵 🔵 [" + qm::joinedCS(codes) + "]");
    for (const auto& type : tm->types()) say("🔵 🔵  " + type.code().value() + " (" + type.source().info() + ")");
    say("🔵 🔵");
    std::vector<std::string> bagCodes;
    for (const auto& bag : bm->all()) bagCodes.push_back(bag.code().value());
    say("🔵 🔵 " + std::to_string(bagCodes.size()) + " Bags: [" + qm::joinedCS(bagCodes) + "]");
    say("🔵 🔵");
    std::vector<std::string> dramaCodes;
    for (const auto& drama : dm->all()) dramaCodes.push_back(drama.code().value());
    say("🔵 🔵 " + std::to_string(dramaCodes.size()) + " Dramas: [" + qm::joinedCS(dramaCodes) + "]");
    std::string bar = "🔵";
    // Starts at 1 because the bar already holds one circle: 23 more make 24, with no space at the
    // end.
    for (int i = 1; i < 24; ++i) bar += " 🔵";
    say(bar);
}

// Without typeCodes one type per brand is tested, the brand's representative. An empty list is
// different: no type is tested and the result is true. With both flags off there are no utilizers,
// so no miss can be found for the types and the result is true as well.
bool Truth::testImageAvailability(const std::optional<std::vector<EmojiType::Code>>& typeCodes, bool testBags,
                                  bool testDramas) const {
    std::vector<EmojiType::Code> codes;
    if (typeCodes) codes = *typeCodes;
    else
        for (const auto& t : tm->types_brandRepresentatives()) codes.push_back(t.code());

    // Each entry holds a plain pointer to a bag or drama taken from all(), which must stay in
    // place until the check has returned.
    std::vector<TruthUtilizer> utilizers;
    if (testBags)
        for (const auto& bag : bm->all()) utilizers.push_back({bag.info(), &bag});
    if (testDramas)
        for (const auto& drama : dm->all()) utilizers.push_back({drama.info(), &drama});

    std::vector<EmojiType> types;
    for (const auto& code : codes) {
        const auto& all = tm->types();
        auto it = std::find_if(all.begin(), all.end(), [&](const EmojiType& t) {
            return t.brand().name() == code.brand().name() && t.pixelHeidth() == code.heidth();
        });
        if (it == all.end()) throw qm::SimpleError::error("Cannot find type " + code.value());
        types.push_back(*it);
    }
    return _testImageAvailabilityFor(types, utilizers);
}

// Works in two passes. The first prints the misses of each type, known or not; the second leaves
// out the known ones and alone decides the result. A type can therefore show a cross in the first
// pass and a tick in the second.
bool Truth::_testImageAvailabilityFor(const std::vector<EmojiType>& types,
                                      const std::vector<TruthUtilizer>& utilizers) const {
    const auto tested = codesOf(types);
    qm::PrintWrap pw("Testing for hasImage for types [" + qm::joinedCS(tested) + "]", true, std::nullopt);
    pw.printSubHeader(
        "* Missing images for emojis in a bag are not really a problem. Only if all are missing and none is left. "
        "Then it would make no sense to show this bag in the screen saver settings.\n* Available Types = " +
        qm::joinedCS(codesOf(tm->types())) + "\n* Testing Types = " + qm::joinedCS(tested));

    // One set per type, in the order of types. The summary pairs missing[i] with types[i], so each
    // type must add exactly one entry, even an empty one.
    std::vector<EmojiSet> missing;
    for (const auto& type : types) {
        missing.push_back(_testType(pw, type, utilizers));
        const auto& misses = missing.back();
        const std::string code = type.code().value();
        if (!misses.empty())
            say("❌ ❌ ❌ ❌ TYPE RESULT \"" + code + "\": Has " + std::to_string(misses.size()) +
                " missing images: " + stringsJoined(inEmojiOrder(misses)));
        else
            say("✅ ✅ ✅ ✅ TYPE RESULT \"" + code + "\": All utilizers have all images.");
    }

    say("");
    say(qm::multiplyBy("👇 ", 35));
    say("");
    pw.printSubHeader("🔸 🔸 🔸 🔸 🔸 🔸 Summary of unknownly missing ones: 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸");

    bool result = true;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const auto knownIt = KnownToFailEids().find(types[i].brand());
        // The reference below points either into the static map or at this empty set, so the set
        // must be declared first and live as long.
        const std::set<EmojiIdentifier> noneKnown;
        const auto& known = knownIt == KnownToFailEids().end() ? noneKnown : knownIt->second;
        // For Brand::Apple() a missing U+2695 U+FE0F is filtered out here. The same miss for
        // Brand::Twemoji(), whose known set is empty, stays and makes the result false.
        std::vector<Emoji> unexpected;
        for (const auto& e : inEmojiOrder(missing[i]))
            if (!known.contains(e.eid())) unexpected.push_back(e);
        const std::string code = types[i].code().value();
        if (unexpected.empty()) {
            say(code + " ✅: None missing unknownly.");
        } else {
            say(code + " ❌: " + std::to_string(unexpected.size()) + " missing unknownly: " + stringsJoined(unexpected));
            result = false;
        }
    }
    pw.printFooter(false);
    return result;
}

std::string Truth::missText(const Emoji& miss) const {
    if (const EmojiInfo3* info = (*eim)[miss.eid()]) return info->emoji().string();
    return miss.string();
}

// Tests every emoji of each utilizer with hasImage. The returned set is the union over the
// utilizers: an emoji missed by two bags is printed under both but counted once in the type's
// result.
EmojiSet Truth::_testType(qm::PrintWrap& pw, const EmojiType& et, const std::vector<TruthUtilizer>& utilizers) const {
    const std::string code = et.code().value();
    say("");
    say(qm::multiplyBy("🔸 ", 48));
    say("🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸  Type " + code + " with " + std::to_string(et.source().count()) + " images:");

    EmojiSet missing;
    for (const auto& u : utilizers) {
        const EmojiSet all = u.utilizer->utilizer_gatherAll();
        std::vector<Emoji> misses;
        for (const auto& e : all)
            if (!et.source().hasImage(e.eid())) misses.push_back(e);
        // A utilizer without any emojis also leaves here; otherwise 0 misses of 0 would be marked
        // as "(ALL)" below.
        if (misses.empty()) continue;
        missing.insert(misses.begin(), misses.end());
        pw.addAndPrintError("\"" + u.info + "\" in type " + code + " misses " + std::to_string(misses.size()) + "/" +
                            std::to_string(all.size()) + " images:");

        std::vector<std::string> texts;
        for (const auto& m : misses) texts.push_back(missText(m));
        std::sort(texts.begin(), texts.end());
        // The prefix marks a utilizer with no image left, the case the report's header singles
        // out: 12 misses of 12 get it, 11 of 12 do not.
        say((misses.size() == all.size() ? "(ALL): " : "") + qm::joinedCS(texts));

        if (verbose2) {
            // This order serves only the table; the line printed above is sorted by its texts
            // instead.
            std::sort(misses.begin(), misses.end());
            qm::QuilTable table(std::vector<std::string>{"name", "Emoji"},
                                std::to_string(misses.size()) + " Missing EmojiInfos:");
            for (const auto& m : misses) {
                // A miss outside the catalogue is a fault of the data, shown rather than fatal.
                const EmojiInfo3* info = (*eim)[m.eid()];
                const Emoji& shown = info ? info->emoji() : m;
                table.addRow({info ? info->unicodeName() : std::string("(not in the catalogue)"),
                              shown.string() + " " + shown.hex_bracketed()});
            }
            table.crint();
        }
    }
    return missing;
}

}  // namespace emojis
