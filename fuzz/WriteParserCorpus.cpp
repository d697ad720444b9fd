// Writes the seed corpora of the parser fuzz targets, one folder per target, from the
// same builders and fixture files the tests use: encoded test images, property values
// written by the settings and property-list writers, records of the bundle, catalogue
// rows and eid lines made by their writers, and command lines of the host's tests.
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiInfo3.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/MetalManager.h"
#include "ImageFixtures.h"
#include "coregraphics/Codecs.h"
#include "foundation/Date.h"
#include "foundation/PropertyList.h"
#include "foundation/PropertyValue.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed open leaves the stream in a failed state and the write then does nothing, so the one
// check below covers both and ends the whole run with code 1. Parent folders are made here, so
// callers need not prepare them.
void write(const fs::path& file, const void* data, std::size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::exit(1);
    }
}
void write(const fs::path& file, const Bytes& bytes) { write(file, bytes.data(), bytes.size()); }
// The length comes from the view, so text with a NUL inside is written whole if the caller gave
// the view an explicit length.
void write(const fs::path& file, std::string_view text) { write(file, text.data(), text.size()); }

// A file that cannot be opened reads as empty, without an error.
Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A record file behind its kind byte (see RecordsJsonFuzz.cpp).
void writeRecord(const fs::path& dir, char kind, const fs::path& file) {
    // The records target takes this byte modulo 4 to choose its reader, so kind must be 0 for a
    // bag, 1 for a drama, 2 for a font and 3 for an artwork.
    Bytes bytes{std::uint8_t(kind)};
    const Bytes body = readFile(file);
    bytes.insert(bytes.end(), body.begin(), body.end());
    // Kind 2 with basefontbold.json gives c-basefontbold.json. The letter keeps files of the same
    // name but of different kinds from overwriting one another.
    write(dir / (std::string(1, char('a' + kind)) + "-" + file.filename().string()), bytes);
}

// A w × h gradient with a transparent corner.
cg::ImagePtr gradient(int w, int h) {
    Bytes bytes;
    // Row by row, four bytes a pixel. The steps of 40 fit a byte up to coordinate 6 (240); 7 would
    // wrap to 24.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bytes.insert(bytes.end(), {std::uint8_t(x * 40), std::uint8_t(y * 40), 7, std::uint8_t(x + y == 0 ? 0 : 255)});
    return cg::Image::make(w, h, std::move(bytes));
}

// The error is taken by reference because the encoder runs as another argument of the same call: a
// copy might be made before the encoder has written its message.
Bytes orDie(std::optional<Bytes> bytes, const std::string& error) {
    if (!bytes) {
        std::fprintf(stderr, "cannot encode a seed: %s\n", error.c_str());
        std::exit(1);
    }
    // The vector sits inside the optional, so without the explicit move it would be copied.
    return std::move(*bytes);
}

// Shared by the settings, JSON and property-list writers, which number their files by position
// here. A value inserted in the middle renames the seeds after it.
std::vector<ns::PropertyValue> sampleValues() {
    using PV = ns::PropertyValue;
    // The edge cases: a plain dictionary whose key looks like a tag of the JSON form, a leap day,
    // NaN and infinity (for which JSON has no number), the lowest 64-bit integer, and text beyond
    // ASCII.
    return {
        PV(PV::Dictionary{{"mode", "SPK"}, {"speed", 3}, {"scale", 1.5}, {"on", true}}),
        PV(PV::Array{1, -7, 2.25, "text", false, PV(ns::Data{0, 1, 2, 255})}),
        PV(PV::Dictionary{{"$date", "not a tag"}, {"nested", PV(PV::Array{PV(PV::Dictionary{{"a", 1}})})}}),
        PV(ns::Date::fromIso8601("2024-02-29T12:34:56Z").value()),
        PV(std::numeric_limits<double>::quiet_NaN()),
        PV(-std::numeric_limits<double>::infinity()),
        PV(std::int64_t(INT64_MIN)),
        PV("\u00e9\U0001F600"),
    };
}

void writeSettings(const fs::path& dir) {
    int n = 0;
    for (const auto& value : sampleValues()) write(dir / ("value-" + std::to_string(n++) + ".json"), value.toJson().dump());
    // Whole domain files as the store writes them, and broken ones.
    nlohmann::json domain = nlohmann::json::object();
    int key = 0;
    // All samples together in one object, under key0 to key7.
    for (const auto& value : sampleValues()) domain["key" + std::to_string(key++)] = value.toJson();
    write(dir / "domain.json", domain.dump(2) + "\n");
    write(dir / "domain-null.json", std::string_view(R"({"a": null, "b": 1})"));
    write(dir / "domain-broken-tags.json", std::string_view(R"({"d": {"$data": "!!"}, "r": {"$real": 1}, "t": {"$date": 5}})"));
    // The text stops inside an open array, so the settings target's own parse is discarded and the
    // seed works on the store's load of the file alone.
    write(dir / "domain-truncated.json", std::string_view(R"({"mode": "SPK", "list": [1, 2)"));
    write(dir / "domain-array.json", std::string_view("[1, 2, 3]"));
    // 1e19 lies between the largest signed (about 9.2e18) and the largest unsigned (about 1.8e19)
    // 64-bit integer.
    write(dir / "domain-numbers.json", std::string_view(R"({"z": -0e4, "low": -96e72, "wide": 1e19, "m": -0.0})"));
    // Eight bytes of valid JSON, the NUL and three braces make 12. Without the length the view
    // would end at the NUL and lose the rest.
    write(dir / "domain-after-nul.json", std::string_view("{\"a\": 1}\0{{{", 12));
}

// JSON texts for the round trips, the edge cases of numbers among them: below INT64_MIN,
// beyond every width, negative zero, and bytes after the value.
void writeJson(const fs::path& dir) {
    // The value of "c" is the largest unsigned 64-bit integer, and -9223372036854775809 is one
    // below INT64_MIN. The length 11 in after-nul.json counts seven bytes of JSON, the NUL and
    // three braces.
    const std::pair<const char*, std::string_view> texts[] = {
        {"object.json", R"({"b":[1,2.5,true,null,"x\/\u00e9"],"a":{"nested":[[]]},"c":18446744073709551615})"},
        {"negative-zero.json", "[-0e4,-0.0,0,-0E-2]"},
        {"below-int64.json", "[-96e72,-4.45e28,-9223372036854775809,1e19,1e300]"},
        {"fragment-zero.json", "-0e4"},
        {"after-nul.json", std::string_view("{\"a\":1}\0{{{", 11)},
        {"white-space.json", " \t\n[ \"\u0000\" ]\r\n"},
        {"duplicate-keys.json", R"({"k":1,"z":0,"k":-0.0})"},
    };
    for (const auto& [name, text] : texts) write(dir / name, text);
    int n = 0;
    for (const auto& value : sampleValues()) write(dir / ("value-" + std::to_string(n++) + ".json"), value.toJson().dump());
}

void writePropertyLists(const fs::path& dir) {
    int n = 0;
    for (const auto& value : sampleValues()) {
        const Bytes bytes = ns::PropertyListSerialization::binaryData(value);
        write(dir / ("plist-" + std::to_string(n) + ".bplist"), bytes);
        // The same list cut short, and with its trailer's offset-table place damaged.
        write(dir / ("plist-" + std::to_string(n) + "-cut.bplist"), Bytes(bytes.begin(), bytes.begin() + long(bytes.size() / 2)));
        Bytes damaged = bytes;
        // A binary property list ends with the big-endian offset of its offset table, so this
        // flips a bit in that number's lowest byte and moves the place by 64: 0x2A becomes 0x6A.
        // The size stays the same, and the trailer guarantees that there is a last byte.
        damaged[damaged.size() - 1] ^= 0x40;
        write(dir / ("plist-" + std::to_string(n) + "-damaged.bplist"), damaged);
        // Counted up last, since the three files of a value share the number.
        ++n;
    }
}

void writeStrings(const fs::path& dir, const fs::path& bundle) {
    // The language in front of the name keeps the two translations of one table apart. A missing
    // .lproj folder makes the directory iterator throw, which ends the run.
    for (const char* language : {"en", "de"})
        for (const auto& entry : fs::directory_iterator(bundle / (std::string(language) + ".lproj")))
            if (entry.path().extension() == ".strings" && entry.file_size() < 4096)
                write(dir / (std::string(language) + "-" + entry.path().filename().string()), readFile(entry.path()));
    // The doubled backslashes reach the file as single ones, so the table's parser does the
    // unescaping. UD83D and UDE00 are a surrogate pair that together mean U+1F600. A bare word and
    // a key without a value follow.
    write(dir / "escapes.strings", std::string_view("/* c */ \"a\\n\\t\\\"\" = \"\\U00e9\\UD83D\\UDE00\";\n// line\nbare = word;\n\"key\";\n"));
    // One complete entry, then a value whose closing quote never comes.
    write(dir / "unterminated.strings", std::string_view("\"a\" = \"b\";\n\"c\" = \"d"));
    // UTF-16 little-endian with its byte-order mark.
    const std::u16string text = u"\"k\" = \"v\u00e9\";\n";
    Bytes utf16{0xFF, 0xFE};
    // Low byte first, whatever the machine's own order: U+00E9 becomes E9 00.
    for (char16_t c : text) utf16.insert(utf16.end(), {std::uint8_t(c & 0xFF), std::uint8_t(c >> 8)});
    write(dir / "utf16le.strings", utf16);
}

void writeRecords(const fs::path& dir, const fs::path& bundle) {
    const fs::path jsons = bundle / "Emojis_Emojis.bundle" / "jsons";
    for (const char* name : {"animals.json", "_background.json", "flags.json", "signature.json", "hearts.json"})
        writeRecord(dir, 0, jsons / "bags" / name);
    for (const char* name : {"animalrow.json", "bomb.json", "moon_phases.json", "thunder.json"})
        writeRecord(dir, 1, jsons / "dramas" / name);
    writeRecord(dir, 2, jsons / "fonts" / "basefontbold.json");
    for (const char* name : {"Blinkvista.json", "HEART.json", "HeartSmall.json"}) writeRecord(dir, 3, jsons / "artworks" / name);
    // A small font with two letters, written by hand in the font format.
    const std::string font =
        R"({"name":"Tiny","height":2,"letterSpacing":1,"lineSpacing":1,"hasLowercaseLetters":false,)"
        R"("letters":{"0x0041":{"char":"0x41","line1":"F ","line2":"FF"},"0x0042":{"char":"0x42","line1":"F","line2":" "}}})";
    // Named and prefixed as writeRecord would do it for kind 2. Height 2 goes with line1 and line2
    // of both letters; the first is two cells wide, the second one.
    write(dir / "c-tiny-font.json", "\x02" + font);
}

// Takes the corpus root, not one target's folder, because it fills three: png, jpeg and gif.
void writeImages(const fs::path& root) {
    std::string error;
    const auto image = gradient(5, 3);
    write(root / "png" / "plain.png", orDie(cg::codecs::encodePng(*image, {}, error), error));
    write(root / "png" / "texts.png",
          orDie(cg::codecs::encodePng(*image, {{"Author", "2x2", false}, {"Description", "caf\u00e9", true}}, error), error));
    // Both frames have the same pixels and differ in their durations; the GIF below uses them
    // again.
    const std::vector<cg::codecs::AnimationFrame> frames{{image, 0.1}, {gradient(5, 3), 0.25}};
    write(root / "png" / "animated.png", orDie(cg::codecs::encodeApng(frames, 2, {{"Title", "A", false}}, error), error));

    // sizeof gives the byte count only as long as the fixture is declared as an array; for a
    // pointer it would be the pointer's size.
    write(root / "jpeg" / "red-blue.jpg", fixtures::kJpeg8x8RedBlue, sizeof fixtures::kJpeg8x8RedBlue);
    write(root / "jpeg" / "comment.jpg",
          orDie(cg::codecs::encodeJpeg(*image, 80, cg::ExifDictionary{"caf\u00e9 \U0001F600"}, error), error));
    write(root / "jpeg" / "exif-segment", cg::codecs::makeExifSegment(cg::ExifDictionary{"plain"}));
    // Progressive: one cut short at a size it can hold, and one declaring far more than
    // its bytes can (refused before the decoder takes memory for its coefficients).
    write(root / "jpeg" / "progressive-short.jpg", fixtures::progressiveJpegDeclaring(64, 48));
    // 2000 × 2000 declares 4,000,000 pixels, against 3,072 for 64 × 48.
    write(root / "jpeg" / "progressive-bomb.jpg", fixtures::progressiveJpegDeclaring(2000, 2000));

    write(root / "gif" / "two-frames.gif", fixtures::kGif4x2TwoFrames, sizeof fixtures::kGif4x2TwoFrames);
    write(root / "gif" / "looping.gif", orDie(cg::codecs::encodeGif(frames, 0, error), error));
}

// Planes as the sprite-map writer makes them: the grid in Author, the eids in
// Description, the brand in Title.
void writeSpriteMaps(const fs::path& dir) {
    std::string error;
    // The pixels are a mere gradient; what varies between the planes is the size and the text
    // chunks. A chunk's last member is true where its text goes beyond ASCII.
    const auto plane = [&](const char* name, int w, int h, std::vector<cg::codecs::TextChunk> texts) {
        write(dir / name, orDie(cg::codecs::encodePng(*gradient(w, h), texts, error), error));
    };
    // A 2x2 grid on 4 × 4 pixels makes tiles of 2 × 2. Three eids, separated by spaces, leave the
    // fourth place without a name.
    plane("two-by-two.png", 4, 4,
          {{"Author", "2x2", false}, {"Description", "\U0001F600 \U0001F44D\U0001F3FD \U0001F4A9", true},
           {"Title", "Fuzz", false}, {"Software", "Blinkvista SpriteMapPersistence", false}});
    plane("one-tile.png", 3, 3, {{"Author", "1x1", false}, {"Description", "\U0001F4A9", true}, {"Title", "Fuzz", false}, {"Software", "tests", false}});
    // Without Author the plane has eids but no grid to cut them from.
    plane("no-author.png", 2, 2, {{"Description", "\U0001F600", true}, {"Title", "Fuzz", false}});
}

void writeCatalogue(const fs::path& dir) {
    using emojis::EmojiInfo3;
    // One plain emoji and one with a skin tone. U+1F3FD is the third of Unicode's five skin-tone
    // modifiers, and index 2 takes the third case.
    const std::vector<EmojiInfo3> entries{
        EmojiInfo3(emojis::Emoji(emojis::UInt32s{0x1F600}), EmojiInfo3::Status::fullyQualified, "grinning face", 0, {},
                   "Smileys & Emotion", "face-smiling"),
        EmojiInfo3(emojis::Emoji(emojis::UInt32s{0x1F44D, 0x1F3FD}), EmojiInfo3::Status::fullyQualified, "thumbs up", 1,
                   {emojis::SkinTone::allCases()[2]}, "People & Body", "hand-fingers-closed"),
    };
    std::vector<JovuEmojiInfo3> rows;
    for (const auto& entry : entries) rows.push_back(emojis::makeJovuEmojiInfo3(entry));
    const std::string bytes = emojis::encode(emojis::makeJovuEmojiInfos3Array(rows));
    write(dir / "rows.bin", "\x01" + bytes);
    write(dir / "rows.b64", "\x00" + emojis::base64Encode(bytes));
    // A single row, without the array around it.
    write(dir / "one-row.bin", "\x01" + emojis::encode(rows.front()));
}

void writeEidLines(const fs::path& dir) {
    using emojis::EmojiIdentifier;
    // The last two contain a space (0x20) and a backslash (0x5C), characters that the line format
    // itself uses.
    const EmojiIdentifier grin({0x1F600}), thumb({0x1F44D, 0x1F3FD}), keycap({0x20, 0x20E3}), slash({0x5C, 0x31});
    write(dir / "lines.txt", emojis::MetalManager::eidLines({grin, thumb, keycap, slash}, {thumb}));
    write(dir / "empty.txt", emojis::MetalManager::eidLines({}, {}));
    // In the file these are single backslashes: a hex-escaped eid, an escape that is not hex, a
    // lone backslash, and on the second line the first eid again.
    write(dir / "escapes.txt", std::string_view("\\20-20e3 \\zz \\ 1\u20e3\n\\20-20e3"));
}

// Command lines from the host's tests, arguments separated by NUL bytes behind the
// environment byte (see HostOptionsFuzz.cpp).
void writeHostOptions(const fs::path& dir) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> lines{
        {"headless", {"--headless", "--display", "1920x1080@2", "--display", "296x184", "--seconds", "5", "--out", "/tmp/x"}},
        {"keys", {"--headless", "--keys", "1.5:a #30:space:preview 2:escape:1", "--frames", "90", "--fps", "30"}},
        {"preview", {"--headless", "--preview", "296x184@2", "--mode", "SPK", "--every", "10"}},
        {"windowed", {"--window", "--fullscreen", "--scale", "2"}},
        {"xscreensaver", {"-window-id", "0x1a00007"}, }, {"root", {"-root", "--mode=BLK"}},
        {"info", {"--help", "--version", "--print-settings"}},
    };
    // Cycles through 0, 1 and 2 in list order: headless gets 0, keys 1, preview 2, windowed 0
    // again. Reordering the lines changes which environment each one is tried with.
    char env = 0;
    for (const auto& [name, arguments] : lines) {
        // The count form of the constructor keeps the byte even when it is 0.
        std::string bytes(1, env);
        env = char((env + 1) % 3);
        // The NUL goes between arguments, not after the last. It is built with a count because a
        // "\0" literal would append nothing.
        for (std::size_t i = 0; i < arguments.size(); ++i) bytes += (i ? std::string(1, '\0') : "") + arguments[i];
        write(dir / (name + ".args"), bytes);
    }
    // Two literals on purpose: a hex escape swallows every hex digit after it, so "\x020x40000a"
    // would begin with a space (0x20) and lose the environment byte.
    write(dir / "window-env.args", std::string("\x02") + "0x40000a");
}

}  // namespace

// Returns 2 for wrong usage; a seed that cannot be encoded or written ends the run with 1 and
// leaves the folders already filled. Seeds of the same name are overwritten, and other files in
// the corpus stay.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus root> <bundle resources folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1], bundle = argv[2];
    fs::create_directories(root);
    writeSettings(root / "settings_json");
    writePropertyLists(root / "property_list");
    writeStrings(root / "strings_table", bundle);
    writeRecords(root / "records_json", bundle);
    writeJson(root / "json_round_trip");
    writeImages(root);
    writeSpriteMaps(root / "sprite_map");
    writeCatalogue(root / "catalogue");
    writeEidLines(root / "eid_lines");
    writeHostOptions(root / "host_options");
    return 0;
}
