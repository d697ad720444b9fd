/*
 * Tests the binary property list reader and writer against each other, against bytes from an
 * independent writer, and against damaged input. One sample value holding the various kinds serves
 * as the expected result of reading the foreign bytes, as the round-trip input and as the base for
 * corrupted copies. Smaller malformed lists are put together byte by byte by a helper that adds
 * header, offset table and trailer. Refused input has to end in ns::PropertyListError, including
 * input that is well formed in its parts but too deep or too large once expanded.
 */
#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

using ns::PropertyListSerialization;
using ns::PropertyValue;

namespace {

// Two digits make one byte, so "62706c" gives 0x62, 0x70, 0x6c. An odd last digit is dropped, and
// a pair that does not start with a hexadecimal digit makes std::stoi throw.
ns::Data fromHex(const std::string& hex) {
    ns::Data out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Written by Python's plistlib (FMT_BINARY), an independent implementation, from
// {"version": 1, "format": "APPL", "images": [{"path": "MoA_72.0.png", "size": "{360, 360}",
//  "subimages": [{"name": "1f600", "isFullyOpaque": False, "textureRotated": True, "aliases": [],
//  "textureRect": "{{72, 144}, {72, 72}}"}]}], "neg": -5, "big": 2**40, "pi": 3.5,
//  "d": 2001-01-02T00:00:00Z, "bytes": b"\x00\x01\xff", "é😀": "üñí😀"}.
const char* kPythonPlist =
    "62706c6973743030d90102030405060708090a0b0c0d0e2122232453626967556279746573516456666f726d617456696d61676573536e"
    "65675270695776657273696f6e6300e9d83dde00130000010000000000430001ff3340f5180000000000544150504ca10fd31011121314"
    "1554706174685473697a6559737562696d616765735c4d6f415f37322e302e706e675a7b3336302c203336307da116d51718191a1b1c1d"
    "1e1f2057616c69617365735d697346756c6c794f7061717565546e616d655b74657874757265526563745e74657874757265526f746174"
    "6564a0085531663630305f10157b7b37322c203134347d2c207b37322c2037327d7d0913fffffffffffffffb23400c0000000000001001"
    "6500fc00f100edd83dde000008001b001f00250027002e00350039003c0044004b00540058006100660068006f0074007900830090009b"
    "009d00a800b000be00c300cf00de00df00e000e600fe00ff010801110113000000000000020100000000000000250000000000000000000000"
    "000000011e";

// Has to match the dictionary described above kPythonPlist entry for entry; a change here without
// new bytes there breaks the comparison with the foreign writer.
PropertyValue sample() {
    PropertyValue::Dictionary subimage = {{"name", "1f600"},
                                          {"isFullyOpaque", false},
                                          {"textureRotated", true},
                                          {"aliases", PropertyValue::Array{}},
                                          {"textureRect", "{{72, 144}, {72, 72}}"}};
    PropertyValue::Dictionary image = {{"path", "MoA_72.0.png"},
                                       {"size", "{360, 360}"},
                                       {"subimages", PropertyValue::Array{subimage}}};
    // The date is one day, 86400 seconds, after the reference date of 2001-01-01, and the last key
    // and value are the escaped forms of the non-ASCII strings, which the format stores as UTF-16.
    return PropertyValue::Dictionary{{"version", 1},
                                     {"format", "APPL"},
                                     {"images", PropertyValue::Array{image}},
                                     {"neg", -5},
                                     {"big", std::int64_t(1) << 40},
                                     {"pi", 3.5},
                                     {"d", ns::Date::fromReferenceDate(86400)},
                                     {"bytes", ns::Data{0, 1, 255}},
                                     {"\u00e9\U0001F600", "\u00fc\u00f1\u00ed\U0001F600"}};
}

// A hand-built list: header, objects at the given offsets, offset table and trailer.
ns::Data build(const ns::Data& objects, const std::vector<std::uint8_t>& offsets, std::uint64_t count,
               std::uint64_t top = 0, std::uint8_t refSize = 1) {
    // The header takes eight bytes, so the first object lies at offset 8; the offsets passed in
    // count from the start of the data, not of the objects.
    ns::Data out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    out.insert(out.end(), objects.begin(), objects.end());
    const std::uint64_t table = out.size();
    out.insert(out.end(), offsets.begin(), offsets.end());
    // The trailer is 32 bytes: six zeros, the size of an offset (1 here, so offsets must stay
    // below 256), the size of a reference, and three eight-byte numbers.
    out.insert(out.end(), 6, 0);
    out.push_back(1);
    out.push_back(refSize);
    // Big-endian, highest byte first: object count, index of the top object, and position of the
    // offset table.
    for (std::uint64_t v : {count, top, table}) {
        for (int i = 7; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
    }
    return out;
}

}  // namespace

TEST(PropertyListTest, readsWhatAnotherWriterWrote) {
    EXPECT_EQ(PropertyListSerialization::propertyList(fromHex(kPythonPlist)), sample());
}

TEST(PropertyListTest, roundTripsEveryKind) {
    const PropertyValue value = sample();
    const ns::Data data = PropertyListSerialization::binaryData(value);
    // 40 bytes are the 8 of the header plus the 32 of the trailer, the least any list needs; the
    // header check below relies on the first eight.
    ASSERT_GE(data.size(), 40u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "bplist00");
    EXPECT_EQ(PropertyListSerialization::propertyList(data), value);

    // The integers sit at the edges of the stored widths: 255 still fits one byte, 256 needs two
    // and 65536 needs four. The 300-character string is too long for the four-bit length in an
    // object's marker, so its length is written as a separate integer.
    for (const PropertyValue& scalar : {PropertyValue(std::int64_t(INT64_MIN)), PropertyValue(INT64_MAX),
                                        PropertyValue(0), PropertyValue(255), PropertyValue(256), PropertyValue(65536),
                                        PropertyValue(-0.25), PropertyValue(""), PropertyValue(std::string(300, 'x')),
                                        PropertyValue(PropertyValue::Dictionary{})}) {
        SCOPED_TRACE(scalar.description());
        EXPECT_EQ(PropertyListSerialization::propertyList(PropertyListSerialization::binaryData(scalar)), scalar);
    }
}

TEST(PropertyListTest, uniquesRepeatedStringsAndWidensReferences) {
    PropertyValue::Array many;
    for (int i = 0; i < 300; ++i) {
        PropertyValue::Dictionary entry;
        // The names "0" to "299" are all different, so each needs an object of its own, while the
        // keys and "x" can be shared.
        entry.emplace("name", std::to_string(i));
        entry.emplace("same", "x");
        many.emplace_back(std::move(entry));
    }
    const PropertyValue value(many);
    const ns::Data data = PropertyListSerialization::binaryData(value);
    // 300 dicts, 300 names and three shared strings ("name", "same", "x") need two-byte references.
    EXPECT_EQ(data[data.size() - 25], 2);
    // The object count fills the bytes from size - 24 to size - 17, and its two lowest are read
    // here: 1 array + 300 dictionaries + 300 names + 3 shared strings = 604, or 2 * 256 + 92.
    // Without sharing the count would be higher.
    EXPECT_EQ(data[data.size() - 18] * 256 + data[data.size() - 17], 604);
    EXPECT_EQ(PropertyListSerialization::propertyList(data), value);
}

TEST(PropertyListTest, refusesBrokenData) {
    const ns::Data good = PropertyListSerialization::binaryData(sample());
    struct Case { const char* name; ns::Data data; };
    ns::Data badHeader = good;
    badHeader[7] = '1';
    ns::Data badRefSize = good;
    // The reference size is 25 bytes from the end: the 24 bytes of the three numbers follow it.
    badRefSize[good.size() - 25] = 3;
    ns::Data topOutside = good;
    // Lowest byte of the top object's index, which becomes 127, more than the sample has objects.
    topOutside[good.size() - 9] = 0x7F;
    const Case cases[] = {
        {"empty", {}},
        {"truncated", ns::Data(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"bad header", badHeader},
        {"bad reference size", badRefSize},
        {"top object outside", topOutside},
        // An array that holds itself.
        {"cycle", build({0xA1, 0x00}, {8}, 1)},
        // An array referring to object 5 of 1.
        {"missing reference", build({0xA1, 0x05}, {8}, 1)},
        // An offset pointing into the offset table.
        {"offset outside", build({0x09}, {9}, 1)},
        // A string whose count runs past the objects.
        {"long string", build({0x5F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 'a'}, {8}, 1)},
        // A dictionary whose key is a number.
        {"number key", build({0xD1, 0x01, 0x01, 0x10, 0x05}, {8, 11}, 2)},
        {"null object", build({0x00}, {8}, 1)},
        {"uid", build({0x80, 0x01}, {8}, 1)},
    };
    // The trace names the failing case, since all of them share one expectation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)PropertyListSerialization::propertyList(c.data), ns::PropertyListError);
    }
}

TEST(PropertyListTest, refusesNestingAndSharingThatWouldExplode) {
    // 600 arrays, each holding the next: deeper than the reader allows.
    ns::Data objects;
    std::vector<std::uint8_t> offsets;
    const int deep = 600;
    for (int i = 0; i < deep; ++i) {
        offsets.push_back(0);  // placeholder, two-byte offsets are needed
        // 0xA1 starts an array of one element and 0xA0 an empty one. The innermost array is empty,
        // which ends the chain.
        objects.push_back(i + 1 < deep ? 0xA1 : 0xA0);
        if (i + 1 < deep) {
            // References take two bytes, high byte first, because indices run up to 599; array 300
            // is referred to as 0x01 0x2C.
            objects.push_back(std::uint8_t((i + 1) >> 8));
            objects.push_back(std::uint8_t(i + 1));
        }
    }
    ns::Data data = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> positions;
    std::size_t at = 0;
    for (int i = 0; i < deep; ++i) {
        // Arrays with an element take three bytes, so array i starts at 8 + 3 * i. The last one is
        // at 1805, beyond what a one-byte offset can hold, which is why build() cannot be used for
        // this list.
        positions.push_back(8 + at);
        at += i + 1 < deep ? 3 : 1;
    }
    data.insert(data.end(), objects.begin(), objects.end());
    const std::uint64_t table = data.size();
    for (std::uint64_t p : positions) {
        data.push_back(std::uint8_t(p >> 8));
        data.push_back(std::uint8_t(p));
    }
    data.insert(data.end(), 6, 0);
    // Two-byte offsets, then two-byte references, matching what was written above.
    data.push_back(2);
    data.push_back(2);
    for (std::uint64_t v : {std::uint64_t(deep), std::uint64_t(0), table}) {
        for (int i = 7; i >= 0; --i) data.push_back(std::uint8_t(v >> (8 * i)));
    }
    EXPECT_THROW((void)PropertyListSerialization::propertyList(data), ns::PropertyListError);

    // 60 arrays, each holding the next one twice: 2^60 elements when expanded.
    ns::Data shared;
    std::vector<std::uint8_t> sharedOffsets;
    for (int i = 0; i < 60; ++i) {
        // Each object takes three bytes, the last being padded with zeros to keep the step. The
        // highest offset is 8 + 3 * 59 = 185, so one byte per offset is enough for build().
        sharedOffsets.push_back(std::uint8_t(8 + 3 * i));
        if (i + 1 < 60) shared.insert(shared.end(), {0xA2, std::uint8_t(i + 1), std::uint8_t(i + 1)});
        else shared.insert(shared.end(), {0xA0, 0x00, 0x00});
    }
    // The list is only 280 bytes long (8 + 180 + 60 + 32), so its size gives no hint of what it
    // expands to; the reader has to refuse it without building the elements.
    EXPECT_THROW((void)PropertyListSerialization::propertyList(build(shared, sharedOffsets, 60)), ns::PropertyListError);
}
