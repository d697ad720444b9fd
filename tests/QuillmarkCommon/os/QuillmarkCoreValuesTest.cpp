/*
 * Exercises small value helpers: limits, option-set iteration, casts, error wrapping, address
 * texts, errors that name their place, raw-value texts and values attached to objects. Most tests
 * are tables or single calls with exact results. The attached-value tests are the ones with shared
 * state: a side table reached through rtm_setAssociated and rtm_getAssociated, which outlives a
 * single test. They use weak pointers to see when the table lets a value go, so the order in which
 * owners are moved or dropped matters there.
 */
#include "QuillmarkAll/os/Quillmark.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(QuillmarkCoreValuesTest, clampingAndLimits) {
    EXPECT_EQ(qm::clamped(5, qm::ClosedRange<int>{1, 3}), 3);
    EXPECT_EQ(qm::clamped(0, qm::ClosedRange<int>{1, 3}), 1);
    EXPECT_EQ(qm::clamped(2.5, qm::ClosedRange<double>{1, 3}), 2.5);
    int v = 9;
    // clamp changes its argument in place, while clamped returns the result.
    qm::clamp(v, {1, 3});
    EXPECT_EQ(v, 3);

    struct Case { int value, lower, upper, expected; };
    // The last two cases have the limits the wrong way round. The results match raising to the
    // lower limit first and cutting to the upper one last: 3 becomes 5 and then 0.
    for (const Case c : {Case{10, 0, 5, 5}, Case{-1, 0, 5, 0}, Case{3, 0, 5, 3}, Case{3, 5, 0, 0}, Case{7, 5, 0, 0}})
        EXPECT_EQ(qm::qmLimitValue(c.value, c.lower, c.upper), c.expected) << c.value << " " << c.lower << " " << c.upper;

    // The tested value is the middle argument: 5 lies between 0 and 10, but 0 does not lie between
    // 5 and 10. Both bounds are inclusive, as 5, 5, 5 shows.
    EXPECT_TRUE(qm::qmIfValueWithin(0, 5, 10));
    EXPECT_FALSE(qm::qmIfValueWithin(5, 0, 10));
    EXPECT_TRUE(qm::qmIfValueWithin(5, 5, 5));
}

TEST(QuillmarkCoreValuesTest, optionElementsComeLowestBitFirstAndShareTheirProgress) {
    EXPECT_EQ(qm::elements(0b1010u).all(), (std::vector<unsigned>{0b10, 0b1000}));
    EXPECT_TRUE(qm::elements(0u).all().empty());
    // The top bit ends the walk although the mask wraps around to 0.
    EXPECT_EQ(qm::elements(std::uint8_t(0x81)).all(), (std::vector<std::uint8_t>{1, 0x80}));
    // All 32 bits of -1 are set, the sign bit among them, so the walk must deliver that bit and
    // then end.
    EXPECT_EQ(qm::elements(std::int32_t(-1)).all().size(), 32u);

    auto sequence = qm::elements(0b111u);
    // Copies share one position. The original takes 1, the copy then gets 2, the original collects
    // the remaining 4, and nothing is left for the copy.
    auto copy = sequence;
    EXPECT_EQ(sequence.next(), 1u);
    EXPECT_EQ(copy.next(), 2u);
    EXPECT_EQ(sequence.all(), (std::vector<unsigned>{4}));
    EXPECT_TRUE(copy.all().empty());
}

TEST(QuillmarkCoreValuesTest, optionalCastGivesNothingTheValueOrStops) {
    EXPECT_EQ(qm::optionalCast<int>(std::any()), std::nullopt);
    EXPECT_EQ(qm::optionalCast<int>(std::any(7)), 7);
    EXPECT_EQ(qm::optionalCast<std::string>(std::any(std::string("x"))), "x");
    // An empty any is a normal nothing, but a value of another type ends the process. The pattern
    // stops before the type's name because that text depends on the compiler's library.
    EXPECT_DEATH(qm::optionalCast<int>(std::any(std::string("seven"))),
                 "optionalCast<int>\\(instanceSome\\) failed\\. Is of type: ");
}

TEST(QuillmarkCoreValuesTest, errorWrappers) {
    qm::whenThrowing("never", [] {});
    EXPECT_DEATH(qm::whenThrowing("Loading failed", [] { throw std::runtime_error("disk gone"); }),
                 "Loading failed: ");

    // The body succeeds, so the handler's null exception pointer must not be rethrown and the 4
    // comes through.
    EXPECT_EQ(qm::doCatchRethrow([](std::exception_ptr) { return std::exception_ptr(); }, [] { return 4; }), 4);
    // The error the handler returns takes the place of the one thrown. If nothing is thrown FAIL
    // reports it, and if the original runtime_error came through, no catch here would match and
    // the test would fail. The body spells out its int return type because a lambda that only
    // throws would be deduced as void.
    try {
        (void)qm::doCatchRethrow(
            [](std::exception_ptr) { return std::make_exception_ptr(std::logic_error("replaced")); },
            []() -> int { throw std::runtime_error("original"); });
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "replaced");
    }
}

TEST(QuillmarkCoreValuesTest, smallRecords) {
    const qm::Pair<int> p(1, 2);
    EXPECT_EQ(p.a, 1);
    EXPECT_EQ(p.b, 2);

    EXPECT_EQ(qm::QmStringResult::success("ok").successString(), "ok");
    EXPECT_EQ(qm::QmStringResult::success("ok").failureString(), std::nullopt);
    EXPECT_EQ(qm::QmStringResult::failure("no").failureString(), "no");
    EXPECT_EQ(qm::QmStringResult::failure("no").successString(), std::nullopt);

    EXPECT_EQ(qm::SimplePlainStructWrapper<std::string>("v").value(), "v");
    EXPECT_EQ(qm::HideVariable().value, 2912);
    const qm::tu t("try the other path");
    EXPECT_TRUE(t.always());
    EXPECT_TRUE(t.yes());
    EXPECT_FALSE(t.no());

    struct Box { int w = 0; int h = 0; };
    // makeWith starts from a default Box and hands it to the closure for editing, so h keeps its
    // 0.
    const Box made = qm::makeWith<Box>([](Box& b) { b.w = 3; });
    EXPECT_EQ(made.w, 3);
    // with edits a copy: the new box has h = 4 while made still has 0.
    const Box changed = qm::with(made, [](Box& b) { b.h = 4; });
    EXPECT_EQ(changed.h, 4);
    EXPECT_EQ(made.h, 0);
    qm::qignore(made, 5);
}

TEST(QuillmarkCoreValuesTest, addressesAndTheirEmoji) {
    EXPECT_EQ(qm::MemoryAddress(reinterpret_cast<const void*>(0xABCD)).description(), "0x000000000000abcd");
    // Even null is written at full width: "0x" plus 16 digits makes 18 characters.
    EXPECT_EQ(qm::MemoryAddress(nullptr).description().size(), 18u);
    int object = 0;
    struct S { int x; } s{1};
    EXPECT_EQ(qm::asPointer(s), static_cast<const void*>(&s));
    // The last address, -8 as a signed number, has its top bit set. Arithmetic on the signed value
    // could give a negative remainder and leave the emoji range.
    for (const void* ptr : {static_cast<const void*>(&object), static_cast<const void*>(&s),
                            reinterpret_cast<const void*>(std::intptr_t(-8))}) {
        const std::string e = qm::asEmoji(ptr);
        ASSERT_EQ(e.size(), 4u);
        // Decodes one four-byte UTF-8 sequence: three bits from the lead byte, then six from each
        // of the others. For example F0 9F 98 80 gives 0x1F000 + 0x600 + 0 = 0x1F600.
        const std::uint32_t scalar = (std::uint32_t(std::uint8_t(e[0]) & 0x07) << 18) |
                                     (std::uint32_t(std::uint8_t(e[1]) & 0x3F) << 12) |
                                     (std::uint32_t(std::uint8_t(e[2]) & 0x3F) << 6) | (std::uint8_t(e[3]) & 0x3F);
        // The bounds are inclusive and leave 157 possible emoji, so different addresses can share
        // one.
        EXPECT_GE(scalar, 0x1F5B3u);
        EXPECT_LE(scalar, 0x1F64Fu);
        EXPECT_EQ(qm::asEmojiPointer(ptr), qm::MemoryAddress(ptr).description() + e);
    }
}

TEST(QuillmarkCoreValuesTest, constants) {
    EXPECT_STREQ(qm::QuillmarkCommonBundleIdentifier, "eu.quillmark.Quillmark");
    EXPECT_EQ(qm::QM_DEFAULT_JPEG_COMPRESSION_plain, 0.85);
    EXPECT_EQ(qm::LoremIpsum.size(), 1368u);
    EXPECT_TRUE(qm::LoremIpsum.starts_with("Lorem ipsum dolor sit amet, consectetuer adipiscing elit."));
    EXPECT_TRUE(qm::LoremIpsum.ends_with("augue velit cursus nunc."));
    EXPECT_EQ(qm::LoremIpsum_short.size(), 54u);
    EXPECT_EQ(qm::QmNames.size(), 14u);
}

// The domain names the file (its last path component), the function and the place.
TEST(QuillmarkCoreValuesTest, anErrorInTheDomainOfItsPlace) {
    struct Case {
        const char* file;
        const char* function;
        std::uint64_t line, column;
        const char* domain;
    };
    // A directory in front and a slash at the end are both dropped, so "/src/saver/Brain.cpp/"
    // gives "Brain.cpp". Line and column follow the @ unchanged, a column of 0 included.
    const Case cases[] = {
        {"a/b/Canvas.txt", "setup()", 12, 5, "Canvas.txt->setup()@12,5"},
        {"Canvas.txt", "draw(in:)", 1, 0, "Canvas.txt->draw(in:)@1,0"},
        {"/src/saver/Brain.cpp/", "f", 300, 41, "Brain.cpp->f@300,41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        const qm::NSError error = qm::qNSErrorInDomainCurrentClass(7, "it broke", c.file, c.function, c.line, c.column);
        EXPECT_EQ(error.domain(), c.domain);
        EXPECT_EQ(error.code(), 7);
        EXPECT_EQ(error.localizedDescription(), "it broke");
    }
    // Without a place given, the caller's own.
    const qm::NSError here = qm::qNSErrorInDomainCurrentClass(-1, "here");
    // Line and column move with edits to this file, so only the file name in front and the
    // presence of the @ are checked.
    EXPECT_TRUE(here.domain().starts_with("QuillmarkCoreValuesTest.cpp->")) << here.domain();
    EXPECT_NE(here.domain().find("@"), std::string::npos);
    EXPECT_EQ(here.code(), -1);
}

enum class Sound : std::int32_t { ping = 3, pong = -40 };
// A raw value may come from a rawValue() method instead of an enum's underlying number; this one
// is text, the next one a bool.
struct Code {
    std::string raw;
    const std::string& rawValue() const { return raw; }
};
struct Flag {
    bool rawValue() const { return true; }
};

TEST(QuillmarkCoreValuesTest, rawValueTextsDescribeAndReflect) {
    EXPECT_EQ(qm::qmRawDescribing(Sound::ping), "3");
    EXPECT_EQ(qm::qmRawReflecting(Sound::pong), "-40");
    EXPECT_EQ(qm::qmRawDescribing(Code{"abc"}), "abc");
    EXPECT_EQ(qm::qmRawReflecting(Code{"abc"}), "\"abc\"");
    EXPECT_EQ(qm::qmRawReflecting(Code{"say \"hi\"\n"}), "\"say \\\"hi\\\"\\n\"");
    EXPECT_EQ(qm::qmRawDescribing(Flag{}), "true");
}

struct Canvas {
    int id = 0;
};
struct Note {
    std::string text;
};
// The addresses of these two serve as keys. Both hold 0, so their contents could not tell them
// apart.
const char kNoteKey = 0;
const char kOtherKey = 0;

// The platform's policies: retain holds the object itself, copy a copy made when it is
// attached, assign does not keep the value alive.
TEST(QuillmarkCoreValuesTest, associatedValuesFollowTheirPolicy) {
    auto canvas = std::make_shared<Canvas>();
    auto note = std::make_shared<Note>(Note{"first"});
    qm::rtm_setAssociated(canvas, note, &kNoteKey, qm::AssociationPolicy::retainNonatomic);
    note->text = "changed";
    EXPECT_EQ(qm::rtm_getAssociated<Note>(canvas, &kNoteKey)->text, "changed");
    // Asked for as a shared_ptr, the value is the very object that was attached; asked for as a
    // Note, it is the contents at the time of the call.
    EXPECT_EQ(qm::rtm_getAssociated<std::shared_ptr<Note>>(canvas, &kNoteKey), note);
    EXPECT_EQ(qm::rtm_getAssociated<Note>(canvas, &kOtherKey), std::nullopt);
    EXPECT_EQ(qm::rtm_getAssociated<int>(canvas, &kNoteKey), std::nullopt);  // not of the asked type
    EXPECT_EQ(qm::rtm_getAssociated<Note>(std::make_shared<Canvas>(), &kNoteKey), std::nullopt);

    // Attaching under a key already in use replaces the earlier value, so from here on the table
    // no longer holds the original note.
    qm::rtm_setAssociated(canvas, note, &kNoteKey, qm::AssociationPolicy::copy);
    note->text = "after the copy";
    // The copy was made while the text was "changed", so the later edit does not reach it.
    EXPECT_EQ(qm::rtm_getAssociated<Note>(canvas, &kNoteKey)->text, "changed");
    EXPECT_NE(qm::rtm_getAssociated<std::shared_ptr<Note>>(canvas, &kNoteKey), note);

    std::weak_ptr<Note> weakNote = note;
    // After the copy step this variable is the last owner of the original note. Moving it in
    // leaves assign as the only possible holder, and since that policy holds nothing, the note is
    // gone when the call is over.
    qm::rtm_setAssociated(canvas, std::move(note), &kNoteKey, qm::AssociationPolicy::assign);
    EXPECT_TRUE(weakNote.expired());
    EXPECT_EQ(qm::rtm_getAssociated<Note>(canvas, &kNoteKey), std::nullopt);

    qm::rtm_setAssociated(canvas, 42, &kOtherKey, qm::AssociationPolicy::retain);
    EXPECT_EQ(qm::rtm_getAssociated<int>(canvas, &kOtherKey), 42);
    // Attaching nullptr removes the value under that key.
    qm::rtm_setAssociated(canvas, nullptr, &kOtherKey, qm::AssociationPolicy::retain);
    EXPECT_EQ(qm::rtm_getAssociated<int>(canvas, &kOtherKey), std::nullopt);
}

// The side table is keyed by the object's identity: its values go with it, and another
// object, even one made at the same address, never sees them.
TEST(QuillmarkCoreValuesTest, associatedValuesEndWithTheirObject) {
    std::weak_ptr<Note> held;
    const void* address = nullptr;
    {
        auto canvas = std::make_shared<Canvas>();
        address = canvas.get();
        auto note = std::make_shared<Note>(Note{"kept"});
        held = note;
        // The note is moved, so the side table is its only owner and the weak pointer reports
        // exactly when the table lets go.
        qm::rtm_setAssociated(canvas, std::move(note), &kNoteKey, qm::AssociationPolicy::retain);
        EXPECT_FALSE(held.expired());
    }
    // New objects, likely one of them where the old one stood; the first look-up of the
    // table lets the gone object's values go.
    std::vector<std::shared_ptr<Canvas>> later;
    // All 64 stay alive together and therefore have different addresses, which raises the chance
    // that one of them gets the old one. The test does not depend on that; the trace only says
    // which case failed.
    for (int i = 0; i < 64; ++i) later.push_back(std::make_shared<Canvas>());
    for (const auto& canvas : later) {
        SCOPED_TRACE(canvas.get() == address ? "at the old address" : "elsewhere");
        EXPECT_EQ(qm::rtm_getAssociated<Note>(canvas, &kNoteKey), std::nullopt);
    }
    EXPECT_TRUE(held.expired());
}

}  // namespace
