/*
 * Exercises the free functions that unwrap, cast, combine, compare and print optionals, along with
 * ObjectIdentifier. Absence is tested in three forms: a process stop with the source place in the
 * message, a thrown error, and a fallback value. Shared pointers go through the same forced
 * functions as std::optional, with a null pointer counting as absent. Callers pass messages and
 * fallbacks mostly as closures.
 */
#include "QuillmarkAll/text/Optional+Quillmark.h"

#include <gtest/gtest.h>

namespace {
// The virtual destructor makes the type polymorphic, as a checked downcast requires. Other is a
// sibling of Derived, so a cast from one to the other must fail at run time.
struct Base { virtual ~Base() = default; };
struct Derived : Base {};
struct Other : Base {};
}  // namespace

TEST(OptionalTest, unwrapsPresentValuesWithoutTheMessage) {
    bool asked = false;
    const std::optional<int> five = 5;
    // The closure records whether it ran: a message must be built only when the value is absent,
    // so callers can put costly text in it.
    EXPECT_EQ(qm::forced(five, [&] { asked = true; return "x"; }), 5);
    EXPECT_FALSE(asked);
    EXPECT_EQ(qm::forcedThrow(five, [] { return "x"; }), 5);
}

TEST(OptionalDeathTest, forcedStopsWithThePlaceAndMessage) {
    const std::optional<int> none;
    EXPECT_DEATH(qm::forced(none, [] { return "no catalogue"; }),
                 "Nil in OptionalTest.cpp, at line [0-9]+: Optional.forced: no catalogue");
    const std::shared_ptr<Base> object = std::make_shared<Other>();
    EXPECT_DEATH(qm::forcedCast<Derived>(object), "Optional.forcedCast in OptionalTest.cpp, at line [0-9]+: Cannot cast .* to .*Derived.");
    EXPECT_DEATH(qm::forcedCast<Derived>(std::shared_ptr<Base>()), "Cannot cast nil to .*Derived.");
    EXPECT_DEATH(qm::forced(std::shared_ptr<Base>(), [] { return "gone"; }), "Optional.forced: gone");
}

TEST(OptionalTest, forcedThrowAndCasts) {
    const std::optional<int> none;
    try {
        qm::forcedThrow(none, [] { return "x"; });
        FAIL();
    } catch (const qm::SimpleError& e) {
        // Text returned by the closure is wrapped in a SimpleError with a prefix; an exception
        // object, as in the next checks, is thrown with its own type.
        EXPECT_EQ(e.message(), "Optional.forced: x");
    }
    EXPECT_THROW(qm::forcedThrow(none, [] { return std::out_of_range("r"); }), std::out_of_range);
    EXPECT_THROW(qm::whenNilThrow(none, [] { return std::invalid_argument("r"); }), std::invalid_argument);
    const std::shared_ptr<Base> object = std::make_shared<Derived>();
    EXPECT_NE(qm::forcedCast<Derived>(object), nullptr);
}

TEST(OptionalTest, rendersDebugTexts) {
    const std::optional<std::string> none;
    const std::optional<std::string> abc = "abc";
    EXPECT_EQ(qm::q(none), "nil");
    EXPECT_EQ(qm::qq(none), "nil");
    // The variants differ in how they show absence: q and qq give "nil", q2 an empty string and q3
    // a dash. Only qq puts quotes around a present value.
    EXPECT_EQ(qm::q2(none), "");
    EXPECT_EQ(qm::q3(none), "-");
    EXPECT_EQ(qm::q(abc), "abc");
    EXPECT_EQ(qm::qq(abc), "\"abc\"");
    EXPECT_EQ(qm::q3(std::optional<int>(4)), "4");
    testing::internal::CaptureStdout();
    qm::nilPrint(none, "a value");
    qm::nilPrint(abc, "b value");
    // One line is expected from two calls, because nilPrint stays silent for the present value.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\u274C\u274C\u274C Optional.supposed: \"a value\" \u274C\u274C\u274C\n");
}

TEST(OptionalTest, combines) {
    const std::optional<int> none;
    const std::optional<int> two = 2;
    EXPECT_EQ(qm::whenNil(none, [] { return 9; }), 9);
    EXPECT_EQ(qm::makeArray(two), (std::vector<int>{2}));
    EXPECT_TRUE(qm::makeArray(none).empty());
    EXPECT_EQ(qm::filter(two, [](int v) { return v > 1; }), 2);
    EXPECT_EQ(qm::filter(two, [](int v) { return v > 2; }), std::nullopt);
    EXPECT_EQ(qm::mapNil(none, [] { return 3; }), 3);
    EXPECT_EQ(qm::flatMapNil(two, [] { return 3; }), 2);
    int seen = 0;
    qm::then(two, [&](int v) { seen = v; });
    EXPECT_EQ(seen, 2);
    qm::onNone(none, [&] { seen = -1; });
    EXPECT_EQ(seen, -1);
    // onSome runs its closure and then hands back the optional itself, so the result is 2 although
    // seen becomes 4.
    EXPECT_EQ(qm::onSome(two, [&](int v) { seen = v * 2; }), 2);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(qm::maybe(none, std::string("d"), [](int v) { return std::to_string(v); }), "d");
    EXPECT_EQ(qm::maybe(two, std::string("d"), [](int v) { return std::to_string(v); }), "2");
    EXPECT_TRUE(qm::isSome(two));
    EXPECT_TRUE(qm::isNone(none));
    EXPECT_EQ(qm::value(two), two);
}

TEST(OptionalTest, comparesWithAbsenceFirst) {
    const std::optional<int> none;
    EXPECT_TRUE(qm::compare_qm(none, std::optional(1)));
    EXPECT_FALSE(qm::compare_qm(std::optional(1), none));
    // Two absent values must not be less than each other, otherwise the function would be no
    // strict ordering and could not be used for sorting.
    EXPECT_FALSE(qm::compare_qm(none, none));
    EXPECT_TRUE(qm::compare_qm(std::optional(1), std::optional(2)));
}

TEST(OptionalTest, helpsTruthValuesAndStrings) {
    EXPECT_EQ(qm::onTrue(std::optional(true), 5), 5);
    EXPECT_EQ(qm::onTrue(std::optional(false), 5), std::nullopt);
    EXPECT_EQ(qm::onTrue(std::optional<bool>(), 5), std::nullopt);
    EXPECT_EQ(qm::toString(std::optional(true), "y", "n", "?"), "y");
    EXPECT_EQ(qm::toString(std::optional<bool>(), "y", "n", "?"), "?");
    EXPECT_EQ(qm::makeTristate(std::optional<bool>()), qm::Tristate::unknown);
    EXPECT_EQ(qm::makeTristate(std::optional(false)), qm::Tristate::no);
    const std::optional<std::string> none;
    const std::optional<std::string> list = " a, b ,,";
    EXPECT_EQ(qm::append(none, "x"), "x");
    EXPECT_EQ(qm::append(std::optional<std::string>("a"), "x"), "ax");
    EXPECT_EQ(qm::uppercased(std::optional<std::string>("\u00E9")), "\u00C9");
    EXPECT_EQ(qm::lowercased(none), std::nullopt);
    // Splitting " a, b ,," at commas gives " a", " b ", "" and ""; the parts are trimmed and the
    // empty ones dropped, which leaves a and b.
    EXPECT_EQ(qm::componentsByC_trimmed(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(qm::componentsByC_trimmed(none), std::nullopt);
    EXPECT_TRUE(qm::componentsByC_trimmed_array(none).empty());
    EXPECT_EQ(qm::componentsByC_trimmed_set(list), (qm::HashSet<std::string>{"a", "b"}));
}

TEST(OptionalTest, rendersObjectIdentities) {
    const qm::ObjectIdentifier id(reinterpret_cast<const void*>(0x7f00a3f));
    EXPECT_EQ(id.last(0), "");
    // The default keeps the last five hex digits: 7f00a3f becomes 00a3f after the symbol. A length
    // of 0 drops the symbol too.
    EXPECT_EQ(id.last(), "\U0001F4DB" "00a3f");
    // Lengths above 16 are cut to 16, the digits of a 64-bit address, with leading zeros filled
    // in.
    EXPECT_EQ(id.last(20), id.last(16));
    EXPECT_EQ(id.last(16), "\U0001F4DB" "0000000007f00a3f");
    EXPECT_EQ(qm::ObjectIdentifier(reinterpret_cast<const void*>(0x1230)).emojify(), "\U0001F49F");
    EXPECT_EQ(qm::ObjectIdentifier(reinterpret_cast<const void*>(0x124f)).emojify(), "\U0001F42D");
    const auto e = id.emojify2();
    // The same identity must give the same symbol on repeated calls, or debug output could not be
    // matched up.
    EXPECT_EQ(e, id.emojify2());
    EXPECT_EQ(e.size(), 4u);
}
