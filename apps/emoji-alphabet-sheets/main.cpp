// emoji-alphabet-sheets: writes the emoji alphabet of a language as printable PDF
// sheets, one set of cards per letter, each emoji named by the catalogue name of the
// tone it is printed in.
#include "ZarpySaver/classes/CanvasView.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "Emojis/AppleEmojis/CTFontDescriptor+AppleColorEmoji.h"
#include "Emojis/EmojiAlphabet.h"
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiPdfFactory.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/Pascription.h"
#include "foundation/Bundle.h"
#include "foundation/DataFiles.h"
#include "foundation/ProcessInfo.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Goes to standard output for --help and to standard error after a complaint from usageError. The
// defaults it names are set elsewhere: 10 points in Options, the largest type and the default
// brand in main. A changed default has to be changed here too.
constexpr const char* usage =
    "usage: emoji-alphabet-sheets --language en|de --out FILE.pdf [--kind cards|quads]\n"
    "                             [--brand NAME --heidth N]\n"
    "                             [--skin-tone neutral|type12|type3|type4|type5|type6]\n"
    "                             [--font-size S]\n"
    "Writes one set of cards per letter of the language's emoji alphabet. Without\n"
    "--brand the largest type of the default brand is drawn; without --skin-tone the\n"
    "tones are random; the names are set in S points (10 by default).\n";

// Returns the exit status for a wrong command line, so that main can complain and leave in one
// statement. Failures of the work itself end with 1 instead.
int usageError(const std::string& message) {
    std::cerr << "emoji-alphabet-sheets: " << message << "\n" << usage;
    return 2;
}

// What the command line asked for. An empty language or out means that the option was not given,
// which main checks after reading all arguments. An empty optional leaves the choice open: the
// default brand, its largest type, random tones.
struct Options {
    std::string language;
    std::filesystem::path out;
    bool quads = false;
    std::optional<std::string> brand;
    std::optional<std::int64_t> heidth;
    std::optional<emojis::SkinTone> skinTone;
    double fontSize = 10;
};

// Reads a whole decimal number and takes nothing around it. "160" gives 160; "160px" stops at the
// p, before the end of the text, and gives nothing. Empty text, a leading space or plus sign and a
// number too large for 64 bits give nothing either; a minus sign is accepted.
std::optional<std::int64_t> integer(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The names must match exactly, capitals included. An empty result means an unknown name here, but
// random tones in Options, so the caller has to check it before going on.
std::optional<emojis::SkinTone> skinToneNamed(const std::string& name) {
    static const std::map<std::string, emojis::SkinTone> tones{
        {"neutral", emojis::SkinTone::neutral}, {"type12", emojis::SkinTone::type12}, {"type3", emojis::SkinTone::type3},
        {"type4", emojis::SkinTone::type4},     {"type5", emojis::SkinTone::type5},   {"type6", emojis::SkinTone::type6}};
    const auto it = tones.find(name);
    if (it == tones.end()) return std::nullopt;
    return it->second;
}

// Writes the bytes next to the target and renames them into place.
bool writeAtomically(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file) {
    // A failed write becomes a message and false here, so that the complaint names the file.
    try {
        ns::writeData(bytes, file, ns::WritingOptions::atomic);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "emoji-alphabet-sheets: cannot write " << file << ": " << e.what() << "\n";
        return false;
    }
}

}  // namespace

// Works in three stages: the arguments are read and checked, then the emoji type is chosen, then
// the cards of each letter are gathered and drawn into one PDF. The file is written last, so any
// earlier failure leaves an existing one untouched. Status 2 also covers an unknown brand or
// height, which shows only once the types are loaded.
int main(int argc, char** argv) {
    ns::startProgram(argc, argv);
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Asked before the check for a value, because help is the one option that takes none.
        // Arguments are handled in order, so a wrong one ahead of --help still ends with status 2.
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        // Refuses a last word without a value before its name is looked at, hence the message that
        // covers both cases.
        if (i + 1 >= args.size()) return usageError("unknown option or missing value: " + arg);
        // Steps over the value, so the loop's own increment lands on the next option. The value is
        // taken as it stands, even if it begins with dashes.
        const std::string& value = args[++i];
        if (arg == "--language") {
            options.language = value;
        } else if (arg == "--out") {
            options.out = value;
        } else if (arg == "--kind") {
            if (value != "cards" && value != "quads") return usageError("unknown kind \"" + value + "\"");
            options.quads = value == "quads";
        } else if (arg == "--brand") {
            options.brand = value;
        } else if (arg == "--heidth") {
            options.heidth = integer(value);
            if (!options.heidth) return usageError("the height must be a whole number, not \"" + value + "\"");
        } else if (arg == "--skin-tone") {
            options.skinTone = skinToneNamed(value);
            if (!options.skinTone) return usageError("unknown skin tone \"" + value + "\"");
        } else if (arg == "--font-size") {
            char* end = nullptr;
            options.fontSize = std::strtod(value.c_str(), &end);
            // strtod stops at the first character it cannot read: "12pt" ends at the p and is
            // refused. Empty text passes the end check but reads as 0, which the last condition
            // refuses. The middle one is for "inf" and "nan", which strtod accepts.
            if (end != value.c_str() + value.size() || !std::isfinite(options.fontSize) || options.fontSize <= 0)
                return usageError("the font size must be a positive number, not \"" + value + "\"");
        } else {
            return usageError("unknown option " + arg);
        }
    }
    if (!emojis::EmojiAlphabetTranslator::hasAlphabet(options.language))
        return usageError("no alphabet for the language \"" + options.language + "\" (en or de)");
    if (options.out.empty()) return usageError("no output file (--out)");
    // A height is looked up only within a named brand and would otherwise be ignored. Checked
    // after the loop, so the two options may come in either order.
    if (options.heidth && !options.brand) return usageError("--heidth needs --brand");

    try {
        ns::Bundle::main();
        const auto assetFolder =
            qm::Pascription(qm::Pascription::Base::bundle(saver::SaversBrain::bundleIdentifier)).vendUrl(false) /
            "EmojiAssets";
        const std::vector<emojis::EmojiTypeProvider> providers{
            emojis::EmojiTypeProvider::appleColorEmoji(emojis::appleColorEmojiStartupDescriptor()),
            emojis::EmojiTypeProvider::emojiAssetsDirectory(assetFolder),
            emojis::EmojiTypeProvider::spriteMaps(assetFolder),
        };
        const emojis::TypeManager tm(providers, saver::WorldBrands(), emojis::Brand::Apple());

        // Each branch below either fills this or leaves main, so it can be dereferenced from there
        // on.
        std::optional<emojis::EmojiType> type;
        if (options.brand) {
            const auto brand = tm.brand(*options.brand);
            if (!brand) return usageError("unknown brand \"" + *options.brand + "\"");
            type = options.heidth ? tm.typeOfBrand(*brand, *options.heidth) : tm.typeLargestOfBrand(*brand);
            if (!type) return usageError("the brand \"" + *options.brand + "\" has no height " + std::to_string(*options.heidth));
        } else {
            type = tm.typeLargestOfBrand(tm.brand_goodDefault());
            if (!type) {
                std::cerr << "emoji-alphabet-sheets: the default brand has no type\n";
                return 1;
            }
        }

        // The catalogue serves twice: it tells the alphabet which emojis are known, and it names
        // the printed cards.
        const emojis::EmojiInfoManager eim(emojis::decodeCatalogue(emojis::base64EmojiProtoBuff));
        const auto groups = emojis::EmojiAlphabetTranslator::alphabetEmojiGroups(
            options.language, [&](const emojis::Emoji& e) { return eim[e] != nullptr; });
        std::vector<emojis::EmojiPdfFactory::EmojiSetPdfDesc> descs;
        for (const auto& group : groups) {
            std::string title = group.code;
            for (auto& c : title)
                if (c == '\t') c = ' ';
            // Named after the tone printed, not the one stored in the alphabet. Without its
            // modifier an emoji may lack the variation selector of its catalogue entry, so
            // the identifier (which the image is found by too) is asked next; a printed
            // emoji the catalogue lacks altogether keeps its stored name.
            const auto nameOf = [&](const emojis::Emoji& printed) {
                const auto* info = eim[printed];
                if (!info) info = eim[printed.eid()];
                // An empty name marks an emoji found neither way; the loop after printedCards
                // fills it in.
                return info ? info->unicodeName() : std::string();
            };
            auto tuples = emojis::EmojiPdfFactory::printedCards(group.emojis, options.skinTone, nameOf);
            // Pairs card i with the group's emoji i, so printedCards has to keep the group's order
            // and length.
            for (std::size_t i = 0; i < tuples.size(); ++i)
                if (tuples[i].name.empty()) tuples[i].name = eim.forced(group.emojis[i]).unicodeName();
            descs.emplace_back(std::move(title), std::move(tuples), *type);
        }

        emojis::EmojiPdfFactory::documentEntries() = {"Blinkvista", saver::saverWebAddressInCapitals};
        const auto pdf = options.quads ? emojis::EmojiPdfFactory::generatePdfQuadsAsGiven(descs, options.fontSize)
                                       : emojis::EmojiPdfFactory::generatePdfCardsAsGiven(descs, options.fontSize);
        if (!pdf) {
            std::cerr << "emoji-alphabet-sheets: no card could be drawn with the type " << type->code().value() << "\n";
            return 1;
        }
        // The reason has already been printed by writeAtomically.
        if (!writeAtomically(*pdf, options.out)) return 1;
        std::cout << "Wrote " << descs.size() << " letters in " << type->code().value() << " to " << options.out.string()
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "emoji-alphabet-sheets: " << e.what() << "\n";
        return 1;
    }
}
