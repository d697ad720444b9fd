/*
 * Checks the texts of the error classes and how they nest. The proper description names type, case
 * and payload, and an error with a readable sentence puts that first and the rest in double square
 * brackets. Errors that carry another error build its text into their own. what() draws on these
 * texts, so a handler that knows only the base class still gets them.
 */
#include "QuillmarkAll/os/errors/ErrorTypes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace qm;

TEST(ErrorTypesTest, properDescriptionsOfEveryKind) {
    struct Case { const char* name; std::string got; std::string expected; };
    // The expected values are raw strings, so the \" and \n in the escaped row are two characters
    // each, while the input holds a real quote and a real line break. Standard exceptions appear
    // under their type name without the namespace.
    const Case cases[] = {
        {"simple", SimpleError("boom").properDescription(), R"(SimpleError.error("boom"))"},
        {"easy message", EasyError::message("boom").properDescription(), R"(Error 'boom'. [[EasyError.message("boom")]])"},
        {"easy eins", EasyError::eins().properDescription(), "EasyError.eins"},
        {"easy zwei", EasyError::zwei().properDescription(), "EasyError.zwei"},
        {"string error", StringError("x").properDescription(), R"(StringError('x') [[StringError.StringError(string: "x")]])"},
        {"any", AnyQmError().properDescription(), "AnyQmError.AnyQmError()"},
        {"escaped", SimpleError("a \"b\"\n").properDescription(), R"(SimpleError.error("a \"b\"\n"))"},
        {"std exception", properDescription(std::runtime_error("plain")), R"(runtime_error."plain")"},
        {"no error", properDescription(std::exception_ptr()), "<nil>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(ErrorTypesTest, easyErrorNestsTheInnerErrorsDescription) {
    auto inner = std::make_exception_ptr(SimpleError("disk full"));
    auto outer = EasyError::error(inner, "saving");
    // The given context comes first, then a colon and the inner error's proper description.
    EXPECT_EQ(outer.errorDescription(), R"(Error 'saving: SimpleError.error("disk full")')");
    EXPECT_EQ(outer.kind(), EasyError::Case::error);
    EXPECT_EQ(EasyError::wrapped(inner, "saving").errorDescription(), outer.errorDescription());
    // eins carries no message, so its description is empty rather than a made-up sentence.
    EXPECT_FALSE(EasyError::eins().errorDescription());
    // what() is the proper description, so a caught qm::Error reads well in logs.
    try {
        throw outer;
    } catch (const qm::Error& e) {
        EXPECT_EQ(std::string(e.what()), outer.properDescription());
        // current_exception() has a value only while an exception is being handled, so this check
        // must stay inside the handler; outside it the result would be "<nil>".
        EXPECT_EQ(properDescription(std::current_exception()), outer.properDescription());
    }
}

TEST(ErrorTypesTest, statusCodeErrorDescriptions) {
    // 0xFF and 0xFE never occur in valid UTF-8, so these bytes cannot become text and are shown as
    // "nil".
    const std::vector<std::uint8_t> notUtf8{0xFF, 0xFE};
    const std::vector<std::uint8_t> text{'o', 'k'};
    struct Case { const char* name; StatusCodeError error; const char* description; const char* full; };
    // Short and full texts are listed separately because the full one is not just a prefix plus
    // the short one: "No data." becomes "no data." and "RawData: " becomes "rawData=".
    const Case cases[] = {
        {"no data", StatusCodeError::noData(404), "No data.", "StatusCode 404, no data."},
        {"message", StatusCodeError::messageError(500, "broken"), "broken", "StatusCode 500, broken"},
        {"raw not utf8", StatusCodeError::rawDataError(502, notUtf8), "RawData: \"nil\"", "StatusCode 502, rawData=\"nil\""},
        {"raw text", StatusCodeError::rawDataError(502, text), "RawData: \"ok\"", "StatusCode 502, rawData=\"ok\""},
        {"rest", StatusCodeError::restResult(400, ResultDto{-1, "x"}), "ResultDto(-1, x)", "StatusCode 400, ResultDto(-1, x)"},
        {"rest no message", StatusCodeError::restResult(200, ResultDto{0, std::nullopt}), "ResultDto(0, no message)", "StatusCode 200, ResultDto(0, no message)"},
        {"wrapped", StatusCodeError::wrappedError(503, std::make_exception_ptr(EasyError::message("down"))), "Wrapped: Error 'down'.", "StatusCode 503, wrapped: Error 'down'."},
        {"decoding", StatusCodeError::decodingError(200, std::make_exception_ptr(SimpleError("bad")), text),
         R"(JsonDecodingError: SimpleError.error("bad"), rawData=ok)", R"(StatusCode 200, JsonDecodingError: SimpleError.error("bad"), rawData=ok)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.errorDescription(), c.description);
        EXPECT_EQ(c.error.fullDescription(), c.full);
        // Position 0 means that what() begins with the short description; more text may follow it.
        EXPECT_EQ(std::string(c.error.what()).find(c.description), 0u);
    }
    EXPECT_EQ(StatusCodeError::noData(404).statusCode(), 404);
}

TEST(ErrorTypesTest, stringErrorTextCanChange) {
    StringError e("first");
    // The text can change after construction, and what() must follow it instead of keeping the
    // first version.
    e.setString("second");
    EXPECT_EQ(e.string(), "second");
    EXPECT_EQ(e.errorDescription(), "StringError('second')");
    EXPECT_NE(std::string(e.what()).find("second"), std::string::npos);
}

}  // namespace
