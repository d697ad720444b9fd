/*
 * Checks how wrapper types and result records turn into JSON and back, in memory and through
 * files, by comparing exact texts. Values go through qmEncodedString or qmEncode and return
 * through qmDecoded, which takes either bytes or a path. The failing cases pin down which error
 * type belongs to which kind of bad input.
 */
#include "QuillmarkAll/foundation/Encodable+Quillmark.h"

#include "foundation/FileManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
ns::Data bytes(const std::string& s) { return ns::Data(s.begin(), s.end()); }
}  // namespace

TEST(EncodableQuillmarkTest, wrapsValuesInOneMember) {
    EXPECT_EQ(qm::qmEncodedString(qm::QuilWrappedDto<int>{5}, false), "{\"wrapped\":5}");
    // An unknown member is ignored on reading, but a missing "wrapped" is an error.
    EXPECT_EQ(qm::qmDecoded<qm::QuilWrappedDto<int>>(bytes("{\"wrapped\":5,\"x\":1}")).wrapped, 5);
    EXPECT_THROW(qm::qmDecoded<qm::QuilWrappedDto<int>>(bytes("{}")), ns::DecodingError);

    // Here the member name is part of the value, so reading takes it from the JSON. That works
    // with exactly one member; none or two leave the name undecided and throw the type's own
    // error.
    const qm::QuilWrappedDto2<int> named("name", 7);
    const std::string text = qm::qmEncodedString(named, false);
    EXPECT_EQ(text, "{\"name\":7}");
    EXPECT_EQ(qm::qmDecoded<qm::QuilWrappedDto2<int>>(bytes(text)), named);
    for (const char* bad : {"{}", "{\"a\":1,\"b\":2}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(qm::qmDecoded<qm::QuilWrappedDto2<int>>(bytes(bad)), qm::QuilWrappedDtoLrror);
    }
    EXPECT_EQ(qm::GenericCodingKey(std::int64_t(3)).stringValue, "3");
    // A key made from a number has the text "3" but still differs from the key made from that
    // text.
    EXPECT_NE(qm::GenericCodingKey(std::int64_t(3)), qm::GenericCodingKey("3"));
}

// A missing message is left out of the JSON and not written as null, though null is accepted on
// reading. A false outcome becomes rc -1.
TEST(EncodableQuillmarkTest, resultRecords) {
    struct Case { qm::ResultDto value; const char* json; const char* description; };
    const Case cases[] = {
        {qm::ResultDto(0), "{\"rc\":0}", "ResultDto(0, no message)"},
        {qm::ResultDto::from(false, "x"), "{\"message\":\"x\",\"rc\":-1}", "ResultDto(-1, x)"},
        {qm::ResultDto::success("ok"), "{\"message\":\"ok\",\"rc\":0}", "ResultDto(0, ok)"},
        {qm::ResultDto::error(7, "bad"), "{\"message\":\"bad\",\"rc\":7}", "ResultDto(7, bad)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(qm::qmEncodedString(c.value, false), c.json);
        EXPECT_EQ(c.value.description(), c.description);
        EXPECT_EQ(qm::qmDecoded<qm::ResultDto>(bytes(c.json)), c.value);
    }
    EXPECT_EQ(qm::qmDecoded<qm::ResultDto>(bytes("{\"rc\":1,\"message\":null}")).message, std::nullopt);
    // The code must be a whole number: neither the text "1" nor 1.5 is converted.
    for (const char* bad : {"{}", "{\"rc\":\"1\"}", "{\"rc\":1.5}", "{\"rc\":1,\"message\":3}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(qm::qmDecoded<qm::ResultDto>(bytes(bad)), ns::DecodingError);
    }
    EXPECT_EQ(qm::ResultDto::rc2(true).rc, 0);
}

TEST(EncodableQuillmarkTest, niceOutputAndFiles) {
    const qm::ResultDto r = qm::ResultDto::error(1, "m");
    EXPECT_EQ(qm::qmEncodedString(r, true), "{\n  \"message\": \"m\",\n  \"rc\": 1\n}");
    bvtest::TempDir dir;
    qm::qmEncode(r, true, dir / "r.json");
    EXPECT_EQ(qm::qmDecoded<qm::ResultDto>(dir / "r.json"), r);
    EXPECT_THROW(qm::qmDecoded<qm::ResultDto>(dir / "missing.json"), ns::FileError);
    // JSON has no form for NaN, so encoding throws. The forced variant ends the process instead,
    // which is why it needs a death test.
    EXPECT_THROW(qm::qmEncoded(std::nan(""), false), ns::EncodingError);
    EXPECT_DEATH(qm::qmEncodedForced(std::nan(""), false), "unexpectedly raised an error");
    const qm::QmBacktraceSymbol s(1, "blinkvista", 0x1000, "main", 12);
    EXPECT_EQ(s.symbol, "main");
}
