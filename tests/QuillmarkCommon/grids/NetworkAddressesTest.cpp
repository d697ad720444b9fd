/*
 * Checks the text, byte and JSON forms of IPv4 addresses, hardware addresses, host and port pairs
 * and 128-bit ids. The same bad input is reported in different ways: from() returns nullopt, thr()
 * and the JSON readers throw, and the literal and forced forms end the process. Many checks write
 * a value and read it back, so a writer and its reader have to change together.
 */
#include "QuillmarkAll/grids/NetworkAddresses.h"
#include "QuillmarkAll/grids/QInt128.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/JSONCoding.h"

#include <gtest/gtest.h>

using qm::IpFourAddress;
using qm::MacAddress;
using qm::QInt128;

TEST(NetworkAddressesTest, readsDottedDecimal) {
    struct Case { const char* text; std::optional<std::string> expected; };
    // Each of the four parts is read as a number, so leading zeros and a plus sign are accepted
    // and disappear on output. "-0" passes because it is 0, while -1 and 256 lie outside 0 to 255.
    // Empty parts and spaces are refused.
    const Case cases[] = {
        {"1.2.3.4", "1.2.3.4"}, {"001.002.003.004", "1.2.3.4"}, {"+1.2.3.4", "1.2.3.4"}, {"-0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"}, {"1.2.3", std::nullopt}, {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt}, {"1.2.3.256", std::nullopt}, {"1.2.3.a", std::nullopt}, {" 1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt}, {"-1.2.3.4", std::nullopt}, {"1.2.3.+", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = IpFourAddress::from(std::string_view(c.text));
        EXPECT_EQ(a ? std::optional(a->makeString()) : std::nullopt, c.expected);
        // Both entry points must reject the same texts, one with nullopt and the other by
        // throwing.
        if (!c.expected) {
            EXPECT_THROW(IpFourAddress::thr(c.text), IpFourAddress::Lrror);
        }
    }
    const auto a = IpFourAddress::thr("1.2.3.4");
    // The first part is the most significant byte: 16777216 + 131072 + 768 + 4 = 16909060, which
    // is also the number written to JSON.
    EXPECT_EQ(a.value, (1u << 24) + (2u << 16) + (3u << 8) + 4u);
    EXPECT_EQ(a.description(), "IpFourAddress(1.2.3.4)");
    EXPECT_EQ(a.toJson().dump(), "{\"value\":16909060}");
    EXPECT_TRUE(IpFourAddress().isAllZero());
    EXPECT_EQ(IpFourAddress().makeString_zero(), "-");
    EXPECT_EQ(IpFourAddress::fromBytes(IpFourAddress::thr("192.168.0.1").makeArray()), IpFourAddress(192, 168, 0, 1));
    EXPECT_EQ(IpFourAddress::fromBytes(std::vector<std::uint8_t>{1, 2, 3}), std::nullopt);
    EXPECT_EQ(IpFourAddress::invalid.makeString(), "2.9.1.2");
    EXPECT_DEATH(IpFourAddress::stringLiteral("x"), "Invalid IPv4 address literal: x");
    try {
        IpFourAddress::thr("1..3.4");
    } catch (const IpFourAddress::Lrror& e) {
        EXPECT_EQ(e.text(), "1..3.4");
    }
}

TEST(NetworkAddressesTest, ipv4JsonRefusesNumbersNoAddressHolds) {
    EXPECT_EQ(IpFourAddress::fromJson(nlohmann::json::parse("{\"value\":4294967295}")).makeString(), "255.255.255.255");
    for (const char* text : {"{\"value\":4294967296}", "{\"value\":18446744073709551615}", "{\"value\":-1}",
                             "{\"value\":\"1\"}", "{}"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(IpFourAddress::fromJson(nlohmann::json::parse(text)), ns::DecodingError);
    }
}

TEST(NetworkAddressesTest, readsHardwareAddresses) {
    struct Case { const char* text; std::optional<std::string> expected; };
    // Parts are hexadecimal in either case and are written back as two lowercase digits. The
    // accepted texts are 17 characters long: "1:001:..." makes up for its short part with a long
    // one, while "a:b:c:d:e:f" is too short.
    const Case cases[] = {
        {"0A:1b:2C:3d:4E:5f", "0a:1b:2c:3d:4e:5f"}, {"1:001:22:33:44:55", "01:01:22:33:44:55"},
        {"0a-1b-2c-3d-4e-5f", std::nullopt}, {"0a 1b 2c 3d 4e 5f", std::nullopt}, {"0a:1b:2c:3d:4e", std::nullopt},
        {"0a:1b:2c:3d:4e:5f:", std::nullopt}, {"a:b:c:d:e:f", std::nullopt}, {"0a:1b:2c:3d:4e:5g", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto m = MacAddress::from(std::string_view(c.text));
        EXPECT_EQ(m ? std::optional(m->makeString()) : std::nullopt, c.expected);
    }
    const auto m = MacAddress::thr("0A:1b:2C:3d:4E:5f");
    EXPECT_EQ(m.description(), "Mac(0a:1b:2c:3d:4e:5f)");
    // The JSON form is a bare string, unlike the IPv4 address, which is an object with a numeric
    // field.
    EXPECT_EQ(m.toJson().dump(), "\"0a:1b:2c:3d:4e:5f\"");
    EXPECT_EQ(MacAddress::fromJson(m.toJson()), m);
    try {
        MacAddress::fromJson("xyz");
        // Without this line the test would pass when nothing is thrown, because the message is
        // checked only inside the catch block.
        ADD_FAILURE();
    } catch (const qm::SimpleError& e) {
        EXPECT_EQ(e.message(), "Invalid mac address: xyz");
    }
    EXPECT_THROW(MacAddress::thr("x"), MacAddress::Lrror);
    // Comparison starts at the first byte, so a 1 in the fifth byte outweighs a 1 in the sixth,
    // and a 1 in the first outweighs both.
    EXPECT_LT(MacAddress::thr("00:00:00:00:00:01"), MacAddress::thr("00:00:00:00:01:00"));
    EXPECT_GT(MacAddress::thr("01:00:00:00:00:00"), MacAddress::thr("00:00:00:00:01:00"));
    EXPECT_EQ(MacAddress::fromBytes(m.makeData()), m);
    EXPECT_EQ(MacAddress::invalid.makeString(), "00:00:77:77:29:12");
}

TEST(NetworkAddressesTest, hostsAndPorts) {
    const qm::HostAndPort hp("10.0.0.2", 8080);
    EXPECT_EQ(hp.description(), "10.0.0.2:8080");
    EXPECT_EQ(hp.baseUrl_wss()->absoluteString(), "wss://10.0.0.2:8080");
    EXPECT_EQ(hp.baseUrl_wss()->port(), 8080);
    // A space cannot stand in a host name, so no URL can be formed and the result is nullopt.
    EXPECT_EQ(qm::HostAndPort("a b", 1).baseUrl_http(), std::nullopt);
    EXPECT_EQ(qm::hap(*ns::URL::from("https://10.0.0.2:8443/x")), qm::HostAndPort("10.0.0.2", 8443));
    // The port has to be written in the URL; the https default is not filled in. A file URL has no
    // host and port to take either.
    EXPECT_EQ(qm::hap(*ns::URL::from("https://10.0.0.2/x")), std::nullopt);
    EXPECT_EQ(qm::hap(ns::URL::fileURL("/tmp", true)), std::nullopt);
    EXPECT_EQ(qm::HostAndPort::fromJson(hp.toJson()), hp);
    // 65536 is one more than a 16-bit port can hold, so it must fail instead of turning into 0.
    EXPECT_THROW(qm::HostAndPort::fromJson(nlohmann::json::parse("{\"serverAddress\":\"h\",\"webServerPort\":65536}")),
                 ns::DecodingError);
    EXPECT_THROW(qm::HostAndPort::fromJson(nlohmann::json::parse("{\"serverAddress\":\"h\"}")), ns::DecodingError);
}

TEST(QInt128Test, textAndByteForms) {
    const QInt128 v(0x0011223344556677ull, 0x8899AABBCCDDEEFFull);
    EXPECT_EQ(v.makeString(), "00112233445566778899aabbccddeeff");
    // The UUID forms use uppercase digits and the plain hexadecimal form lowercase, so the strings
    // cannot be compared without allowing for case.
    EXPECT_EQ(v.makeUuidString(), "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(v.makeUuidShortstring(), "00112233");
    EXPECT_EQ(v.makeUuidShortstring_end(), "CCDDEEFF");
    // Bytes are laid out with the most significant first, matching the order of the digits in the
    // text.
    EXPECT_EQ(v.makeData().front(), 0x00);
    EXPECT_EQ(v.makeData()[3], 0x33);
    EXPECT_EQ(v.makeData().back(), 0xFF);
    // Each half is padded to 16 digits. Without the padding the two halves would run together and
    // the text could not be split again.
    EXPECT_EQ(QInt128(1, 2).makeString(), "00000000000000010000000000000002");
    EXPECT_EQ(QInt128(1, 2).makeUuidString(), "00000000-0000-0001-0000-000000000002");
    // Every form read back gives the value.
    EXPECT_EQ(QInt128::from(v.makeString()), v);
    EXPECT_EQ(QInt128::from("00112233445566778899AABBCCDDEEFF"), v);
    EXPECT_EQ(QInt128::fromBytes(v.makeData()), v);
    EXPECT_EQ(QInt128(v.makeUuid()), v);
    EXPECT_EQ(QInt128::fromUuidString(v.makeUuidString()), v);
    EXPECT_EQ(QInt128::fromJson(v.toJson()), v);
    EXPECT_EQ(v.makeBytes(), v.makeBytes2());
    // The reader wants exactly 32 hexadecimal digits without dashes. The last three texts do have
    // 32 characters, so they fail on their content: a 'g', a 0x prefix, and a minus sign before a
    // nonzero number.
    for (const std::string& bad : {std::string(31, 'a'), std::string(33, 'a'), v.makeUuidString(),
                                   std::string(31, '0') + "g", "0x" + std::string(30, '0'), "-" + std::string(31, '1')})
        EXPECT_EQ(QInt128::from(bad), std::nullopt) << bad;
    // A minus sign before zeros does pass: the text has 32 characters and its first half reads as
    // minus zero, which is 0.
    EXPECT_EQ(QInt128::from("-" + std::string(15, '0') + std::string(16, '0')), QInt128());
    EXPECT_EQ(QInt128::fromBytes(std::vector<std::uint8_t>(15)), std::nullopt);
    EXPECT_EQ(QInt128::fromBytes(std::vector<std::uint8_t>(17)), std::nullopt);
    // The high half decides the order before the low half is looked at.
    EXPECT_GT(QInt128(1, 0), QInt128(0, UINT64_MAX));
    EXPECT_EQ(qm::joinedUuidStrings({QInt128(1, 2), v}), QInt128(1, 2).makeUuidString() + "," + v.makeUuidString());
    EXPECT_EQ(qm::joinedUuidSubstrings({}), "");
    EXPECT_NE(QInt128::random(), QInt128::random());
    EXPECT_NE(QInt128::factory(), QInt128::factory());
}

TEST(QInt128Test, forcedFormsStop) {
    EXPECT_DEATH(QInt128::forced("abc"), "abc is not a uuid! Length is not 32.");
    // The length is right here, so parsing goes on to the two 16-digit halves. The message shows
    // both, although only the second is invalid.
    EXPECT_DEATH(QInt128::forced(std::string(31, '0') + "g"), "Could not UInt64\\(0000000000000000\\) or UInt64\\(000000000000000g\\)");
    EXPECT_DEATH(QInt128::uuidStringForced("nope"), "Invalid uuid string: nope");
}
