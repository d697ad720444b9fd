/*
 * Checks the texts that errors and error codes are turned into. Error objects have a short form
 * naming type and case, and a long form that puts a readable sentence before it. They can also be
 * converted to an NSError. URL and POSIX codes are looked up in tables of names and sentences, and
 * a code without an entry yields a fallback text containing its number.
 */
#include "QuillmarkAll/os/errors/ErrorDescriptions.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrorDescriptionsTest, longAndShortForms) {
    const auto boom = qm::EasyError::message("boom");
    EXPECT_EQ(qm::goodDescription(boom), "[[Error 'boom'. | EasyError: message(\"boom\")]]");
    EXPECT_EQ(qm::selfDescription(boom), "[EasyError: message(\"boom\")]");
    const auto simple = qm::SimpleError::error("x");
    EXPECT_EQ(qm::selfDescription(simple), "[SimpleError: error(\"x\")]");
    // eins has no sentence of its own, so a general one naming the type takes its place. The
    // apostrophe is the typographic one and must match byte for byte.
    EXPECT_EQ(qm::goodDescription(qm::EasyError::eins()),
              "[[The operation couldn’t be completed. (EasyError error.) | EasyError: eins]]");
    EXPECT_EQ(qm::properDescription(qm::EasyError::eins()), "EasyError.eins");
}

TEST(ErrorDescriptionsTest, absentErrorsAreNil) {
    EXPECT_EQ(qm::properDescription(std::exception_ptr()), "<nil>");
    EXPECT_EQ(qm::goodDescription(std::exception_ptr()), "<nil>");
    // The cast selects the pointer overload, next to the exception_ptr one tested above.
    EXPECT_EQ(qm::properDescription(static_cast<const std::exception*>(nullptr)), "<nil>");
    EXPECT_EQ(qm::goodDescription(static_cast<const std::exception*>(nullptr)), "<nil>");
    const auto e = qm::SimpleError::error("y");
    EXPECT_EQ(qm::properDescription(&e), qm::properDescription(e));
}

// A foreign error is wrapped: its type name becomes the domain, its sentence the localized
// description, and the original stays reachable as underlying. An NSError comes back with its own
// domain and code and nothing underlying, and a null pointer gives an empty result.
TEST(ErrorDescriptionsTest, nsWrapsOrKeepsTheErrorObject) {
    const auto wrapped = qm::ns(std::make_exception_ptr(qm::EasyError::message("boom")));
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->domain(), "EasyError");
    EXPECT_EQ(wrapped->localizedDescription(), "Error 'boom'.");
    EXPECT_TRUE(wrapped->underlying());
    const auto own = qm::ns(std::make_exception_ptr(qm::NSError("NSCocoaErrorDomain", 4, "gone")));
    EXPECT_EQ(own->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(own->code(), 4);
    EXPECT_FALSE(own->underlying());
    EXPECT_FALSE(qm::ns(nullptr));
}

TEST(ErrorDescriptionsTest, urlCodes) {
    struct Case { long code; std::string name, sentence; };
    // Name and sentence fall back separately: 0 has a name but no sentence, -42 has neither.
    const Case cases[] = {
        {-1, "NSURLErrorUnknown", "The URL Loading System encountered an error that it can’t interpret."},
        {0, "NSURLErrorNetworkUnavailableReasonCellular", "URLError.Code<NoDescFound(0)>"},
        {-42, "URLError.Code<NoNameFound(-42)>", "URLError.Code<NoDescFound(-42)>"},
        {-2000, "NSURLErrorCannotLoadFromNetwork",
         "A specific request to load an item only from the cache couldn't be satisfied."},
        {-997, "NSURLErrorBackgroundSessionWasDisconnected",
         "The app is suspended or exits while a background data task is processing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(qm::urlerrorcode::rawName(c.code), c.name);
        EXPECT_EQ(qm::urlerrorcode::rawDescription(c.code), c.sentence);
        EXPECT_EQ(qm::URLError(c.code).rawName(), c.name);
    }
    // Every case reads back from its own raw value, and all but the three reasons have a sentence.
    int described = 0;
    // Relies on the enum values running from 0 to 51 without gaps. A new case means raising this
    // bound and, if it has a sentence, the expected count: 52 - 3 = 49.
    for (int i = 0; i < 52; ++i) {
        const auto c = qm::urlerrorcode::TranslationEnum(i);
        // The round trip would also reveal two cases sharing a raw value, since one of them would
        // come back as the other.
        EXPECT_EQ(qm::urlerrorcode::translation(qm::urlerrorcode::rawValue(c)), c);
        // The fallback prefix marks a code that has no sentence.
        if (!qm::urlerrorcode::rawDescription(qm::urlerrorcode::rawValue(c)).starts_with("URLError.Code<"))
            ++described;
    }
    EXPECT_EQ(described, 49);
}

TEST(ErrorDescriptionsTest, posixCodesFollowTheHostNumbers) {
    struct Case { int code; std::string name, sentence; };
    // Codes are written as macros, so the lookup must use the host's numbers. EAGAIN and
    // EWOULDBLOCK lead to the same row, whose name covers both; the "// ==" part belongs to the
    // returned text.
    const Case cases[] = {
        {EPERM, "EPERM", "Operation not permitted."},
        {EAGAIN, "EAGAINakaEWOULDBLOCK", "Resource temporarily unavailable. // == EWOULDBLOCK"},
        {EWOULDBLOCK, "EAGAINakaEWOULDBLOCK", "Resource temporarily unavailable. // == EWOULDBLOCK"},
        {EDEADLK, "EDEADLK", "Resource deadlock avoided. (11 was EAGAIN.)"},
        {EBUSY, "EBUSY", "Device / Resource busy."},
        {ENOLINK, "ENOLINK", "Reserved."},
        // Linux codes without a row fall back with their own number.
        {ECHRNG, "POSIXErrorCode<NoNameFound(" + std::to_string(ECHRNG) + ")>",
         "POSIXErrorCode<NoDescFound(" + std::to_string(ECHRNG) + ")>"},
        {-5, "POSIXErrorCode<NoNameFound(-5)>", "POSIXErrorCode<NoDescFound(-5)>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(qm::posixerrorcode::rawName(c.code), c.name);
        EXPECT_EQ(qm::posixerrorcode::rawDescription(c.code), c.sentence);
        // The error object must give the same texts as the free functions.
        EXPECT_EQ(qm::POSIXError(c.code).qmCode(), c.name);
        EXPECT_EQ(qm::POSIXError(c.code).qmCode_description(), c.sentence);
    }
    EXPECT_EQ(qm::posixerrorcode::desc(ENOENT), "ENOENT('No such file or directory.')");
}

}  // namespace
