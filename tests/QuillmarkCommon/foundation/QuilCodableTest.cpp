/*
 * Encodes values to JSON text, data and files and decodes them again, checking the exact text, the
 * dates and the kind of each error. A style picks a ready coder, while the factory functions build
 * one from separate strategies for keys, data, dates and numbers that are not finite. Stamp shows
 * how a user type takes part: the coder is passed into its toJson and fromJson, so the chosen
 * strategies reach its members. The forced forms end the process where the others throw, so they
 * are checked with death tests.
 */
#include "QuillmarkAll/foundation/QuilCodable.h"

#include "foundation/FileManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qm;

namespace {

// A record with a date member, coded the way the platform codes a Codable struct.
struct Stamp {
    std::string name;
    ns::Date when;
    int count = 0;

    // The date goes through the encoder, because only the encoder knows whether the style wants
    // text or a number.
    nlohmann::json toJson(const ns::JSONEncoder& encoder) const {
        return {{"name", name}, {"when", encoder.encodeDate(when)}, {"count", count}};
    }
    // Members are read in the order written, name first, so that is also the order in which their
    // errors show up. A missing member throws from at(), and the count goes through the decoder so
    // that 1.5 is refused instead of being cut to 1.
    static Stamp fromJson(const nlohmann::json& json, const ns::JSONDecoder& decoder) {
        return {json.at("name").get<std::string>(), decoder.decodeDate(json.at("when")),
                decoder.decodeTree<int>(json.at("count"))};
    }
};

std::string text(const ns::Data& data) { return std::string(data.begin(), data.end()); }

}  // namespace

TEST(QuilCodableTest, niceIsStableSortedAndOneMemberPerLine) {
    const nlohmann::json value = {{"zebra", 1}, {"apple", "a/b"}, {"mango", true}};
    const auto first = quilEncoded_string(value, QuilEncodableStyle::nice);
    EXPECT_EQ(first, quilEncoded_string(value, QuilEncodableStyle::nice));
    EXPECT_LT(first.find("apple"), first.find("mango"));
    EXPECT_LT(first.find("mango"), first.find("zebra"));
    // Two braces and three members make five lines, hence four line breaks and none at the end.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 4);
    // The platform escapes slashes unless told otherwise.
    EXPECT_NE(first.find("a\\/b"), std::string::npos);

    const auto plain = quilEncoded_string(value, QuilEncodableStyle::plain);
    EXPECT_EQ(plain.find('\n'), std::string::npos);
    EXPECT_EQ(plain, R"({"apple":"a\/b","mango":true,"zebra":1})");
}

TEST(QuilCodableTest, datesFollowTheStyle) {
    // The fraction .75 shows which style keeps parts of a second.
    const Stamp stamp{"s", ns::Date(1700000000.75), 3};
    const auto iso = quilEncoded_string(stamp, QuilEncodableStyle::nice_iso8601);
    EXPECT_NE(iso.find("\"2023-11-14T22:13:20Z\""), std::string::npos) << iso;

    // The plain style expects a number for a date, so the ISO text is refused. Encoder and decoder
    // styles must match.
    EXPECT_THROW(quilDecode<Stamp>(iso, QuilDecodableStyle::plain), ns::DecodingError);
    const Stamp back = quilDecode<Stamp>(iso, QuilDecodableStyle::iso8601);
    // ISO text holds whole seconds, so 1700000000.75 comes back as 1700000000.
    EXPECT_EQ(back.when, ns::Date(1700000000));
    EXPECT_EQ(back.count, 3);

    // Without a strategy a date is seconds since 2001.
    const auto plain = quilEncoded_string(stamp, QuilEncodableStyle::plain);
    const auto json = nlohmann::json::parse(plain);
    // 2001 begins 978307200 s after 1970, which makes the stored number 721692800.75.
    EXPECT_DOUBLE_EQ(json["when"].get<double>(), 1700000000.75 - ns::Date::referenceDateOffset);
    EXPECT_EQ(quilDecode<Stamp>(plain, QuilDecodableStyle::plain).when, stamp.when);
}

TEST(QuilCodableTest, decodingErrorsNameTheirKind) {
    struct Case {
        const char* text;
        ns::DecodingError::Case expected;
    };
    // In order: no text, an object cut short, no "when", a number where the name should be, a
    // count that is no whole number, and a null date. A null is told apart from a missing member.
    const Case cases[] = {
        {"", ns::DecodingError::Case::dataCorrupted},
        {"{", ns::DecodingError::Case::dataCorrupted},
        {R"({"name":"x","count":1})", ns::DecodingError::Case::keyNotFound},
        {R"({"name":5,"when":0,"count":1})", ns::DecodingError::Case::typeMismatch},
        {R"({"name":"x","when":0,"count":1.5})", ns::DecodingError::Case::dataCorrupted},
        {R"({"name":"x","when":null,"count":1})", ns::DecodingError::Case::valueNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            quilDecode<Stamp>(c.text, QuilDecodableStyle::plain);
            ADD_FAILURE() << "decoded";
        } catch (const ns::DecodingError& error) {
            EXPECT_EQ(error.kind(), c.expected) << error.what();
        }
    }
}

TEST(QuilCodableTest, unknownMembersAreIgnoredAndFragmentsRead) {
    // The "extra" member has no counterpart in Stamp and does no harm.
    const auto stamp = quilDecode<Stamp>(R"({"name":"x","when":0,"count":2,"extra":[1,2]})", QuilDecodableStyle::plain);
    EXPECT_EQ(stamp.count, 2);
    EXPECT_EQ(quilDecode<int>("42", QuilDecodableStyle::plain), 42);
    EXPECT_EQ(quilDecode<std::string>("\"hi\"", QuilDecodableStyle::plain), "hi");
    // 300 does not fit the range 0 to 255 and throws instead of wrapping to 44.
    EXPECT_THROW(quilDecode<std::uint8_t>("300", QuilDecodableStyle::plain), ns::DecodingError);
}

TEST(QuilCodableTest, textThatIsNoUtf8IsRefusedBeforeReading) {
    try {
        // The bytes ff and fe never occur in UTF-8. The check comes before the JSON parser, so the
        // error has its own type and carries the refused text instead of being a DecodingError.
        quilDecode<int>(std::string("\xff\xfe"), QuilDecodableStyle::plain);
        ADD_FAILURE() << "decoded";
    } catch (const QuilDecodableLrror& error) {
        EXPECT_EQ(error.text(), "\xff\xfe");
        EXPECT_NE(std::string(error.what()).find("couldNotCreateDataFromString"), std::string::npos);
    }
}

TEST(QuilCodableTest, filesRoundTripAndReportReadErrors) {
    bvtest::TempDir dir;
    const auto file = dir / "stamp.json";
    const Stamp stamp{"file", ns::Date(1000), 7};
    // The nice style writes the date as a number, which is why the plain decoder can read this
    // file back.
    quilEncode(stamp, QuilEncodableStyle::nice, file);
    EXPECT_EQ(quilDecode<Stamp>(file, QuilDecodableStyle::plain).name, "file");

    bvtest::writeFile(dir / "empty.json", "");
    // An empty file can be read but holds no JSON, so it gives a decoding error, while a missing
    // file gives a file error. Encoding does not create missing folders either.
    EXPECT_THROW(quilDecode<Stamp>(dir / "empty.json", QuilDecodableStyle::plain), ns::DecodingError);
    EXPECT_THROW(quilDecode<Stamp>(dir / "missing.json", QuilDecodableStyle::plain), ns::FileError);
    EXPECT_THROW(quilEncode(stamp, QuilEncodableStyle::nice, dir / "no" / "such" / "folder.json"), ns::FileError);
}

TEST(QuilCodableTest, encodingRefusesNumbersThatAreNotFinite) {
    // JSON has no way to write infinity, so encoding throws unless a strategy names a replacement
    // text for it.
    const nlohmann::json value = {{"x", std::numeric_limits<double>::infinity()}};
    EXPECT_THROW(quilEncoded(value, QuilEncodableStyle::plain), ns::EncodingError);
    auto encoder = jsonEncoderFrom(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   ns::JSONEncoder::NonConformingFloatEncodingStrategy::convert("inf", "-inf", "nan"));
    EXPECT_EQ(text(encoder.encode(value)), R"({"x":"inf"})");
    auto decoder = jsonDecoderFrom(std::nullopt, std::nullopt, std::nullopt,
                                   ns::JSONDecoder::NonConformingFloatDecodingStrategy::convert("inf", "-inf", "nan"));
    // The decoder needs the same three words as the encoder to turn the text back into a number.
    EXPECT_TRUE(std::isinf(decoder.decodeDouble(nlohmann::json("inf"))));
}

TEST(QuilCodableTest, keyDataAndDateStrategiesOfTheCoderFactories) {
    // A run of capitals counts as one word whose last capital starts the next, so myURLValue
    // becomes my_url_value. The leading underscore of _private stays.
    const nlohmann::json value = {{"myURLValue", 1}, {"plainKey", 2}, {"_private", 3}};
    auto snake = jsonEncoderFrom(std::nullopt, std::nullopt, ns::JSONEncoder::KeyEncodingStrategy::convertToSnakeCase);
    EXPECT_EQ(text(snake.encode(value)), R"({"_private":3,"my_url_value":1,"plain_key":2})");
    auto camel = jsonDecoderFrom(std::nullopt, std::nullopt, ns::JSONDecoder::KeyDecodingStrategy::convertFromSnakeCase);
    const std::string snakeText = R"({"my_url_value":1,"plain_key":2})";
    const auto tree = camel.parse(std::span(reinterpret_cast<const std::uint8_t*>(snakeText.data()), snakeText.size()));
    // The way back is not exact: url becomes Url, so a key first spelled myURLValue does not
    // regain its capitals.
    EXPECT_EQ(tree, (nlohmann::json{{"myUrlValue", 1}, {"plainKey", 2}}));

    const ns::Data bytes = {0, 1, 2, 250};
    ns::JSONEncoder encoder;
    // Base64 turns three bytes into four characters. The fourth byte, 250, starts a second group
    // that is filled up with "==".
    EXPECT_EQ(encoder.encodeData(bytes), "AAEC+g==");
    EXPECT_EQ(ns::JSONDecoder().decodeData(nlohmann::json("AAEC+g==")), bytes);
    // Three characters are no full group of four, and the missing padding is not made up for.
    EXPECT_THROW(ns::JSONDecoder().decodeData(nlohmann::json("AAE")), ns::DecodingError);
    auto arrays = jsonEncoderFrom(std::nullopt, ns::JSONEncoder::DataEncodingStrategy::deferredToData);
    // With the deferred strategy the bytes become an array of numbers instead of Base64 text.
    EXPECT_EQ(arrays.encodeData(bytes), (nlohmann::json{0, 1, 2, 250}));

    EXPECT_EQ(makeJSONEncoder(ns::JSONEncoder::DateEncodingStrategy::secondsSince1970).encodeDate(ns::Date(5)), 5.0);
    const auto pretty = makeJSONEncoder(ns::JSONEncoder::DateEncodingStrategy::iso8601, ns::JSONEncoder::prettyPrinted);
    // Formatting is a set of bit flags, hence the comparison as unsigned.
    EXPECT_EQ(pretty.outputFormatting, unsigned(ns::JSONEncoder::prettyPrinted));
    EXPECT_EQ(makeJSONDecoder(ns::JSONDecoder::DateDecodingStrategy::millisecondsSince1970).decodeDate(nlohmann::json(5000)),
              ns::Date(5));
}

TEST(QuilCodableTest, defaultStylesAreTheDocumentedOnes) {
    EXPECT_EQ(QuilStyleDefaults::encodable, QuilEncodableStyle::nice);
    EXPECT_EQ(QuilStyleDefaults::encodableOld, QuilEncodableStyle::plain);
    EXPECT_EQ(QuilStyleDefaults::decodable, QuilDecodableStyle::plain);
    // The same address both times means the encoder is shared, so changing its settings would
    // affect every user of that style.
    EXPECT_EQ(&quilEncoder(QuilEncodableStyle::nice), &quilEncoder(QuilEncodableStyle::nice));
}

TEST(QuilCodableDeathTest, forcedFormsStopWithTheError) {
    bvtest::TempDir dir;
    // The statement runs in a child process, and the text is matched against what that child
    // writes to standard error.
    EXPECT_DEATH(quilDecodeForced<Stamp>(dir / "missing.json", QuilDecodableStyle::plain),
                 "'try!' expression unexpectedly raised an error");
    EXPECT_DEATH(quilDecodeForced<int>(std::string("nope"), QuilDecodableStyle::plain), "dataCorrupted");
    const nlohmann::json nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DEATH(quilEncodedForced(nan, QuilEncodableStyle::plain), "invalidValue");
    // Without an error the forced form returns its result like the throwing one.
    EXPECT_EQ(quilEncoded_stringForced(nlohmann::json(1), QuilEncodableStyle::plain), "1");
}
