/*
 * Checks text values tagged with a kind, the flag lists they can hold, and a generator of short
 * names. A tagged value stores plain text, which is turned into a canonical form when cast and is
 * parsed again by the typed readers. Bad input shows up in three ways: a malformed tag throws, an
 * uncastable or unreadable text gives none, and misuse of a flag list ends the process.
 */
#include "QuillmarkAll/foundation/ComplexString.h"
#include "QuillmarkAll/foundation/NameGenerator.h"

#include <gtest/gtest.h>

#include <limits>

using qm::ComplexString;
using Kind = qm::ComplexString::Kind;

TEST(ComplexStringTest, decodesTaggedJsonStrings) {
    const auto yes = ComplexString::fromJson("bool_YES");
    EXPECT_EQ(yes.kind(), Kind::bool_);
    EXPECT_EQ(yes.value_bool(), true);
    // Decoding checks the tag but not the text behind it, so the bad value shows only when it is
    // read.
    EXPECT_EQ(ComplexString::fromJson("bool_maybe").value_bool(), std::nullopt);
    // The tag ends at the first underscore; later ones belong to the text. The lozenge U+25CA
    // separates elements, giving "a_b" and "c".
    const auto list = ComplexString::fromJson("stringArray_a_b\u25CAc");
    EXPECT_EQ(list.raw(), "a_b\u25CAc");
    EXPECT_EQ(list.value_stringArray(), (std::vector<std::string>{"a_b", "c"}));
    struct Case { const char* text; ComplexString::Lrror::Case expected; };
    // No underscore at all is a malformed string, while an unknown or empty tag before one is a
    // bad kind.
    const Case cases[] = {{"nokind", ComplexString::Lrror::Case::invalidJsonComplexString},
                          {"long_5", ComplexString::Lrror::Case::invalidJsonComplexStringKind},
                          {"_5", ComplexString::Lrror::Case::invalidJsonComplexStringKind}};
    for (const auto& c : cases) {
        try {
            ComplexString::fromJson(c.text);
            ADD_FAILURE() << c.text;
        } catch (const ComplexString::Lrror& e) {
            EXPECT_EQ(e.kind(), c.expected);
            EXPECT_EQ(e.text(), c.text);
        }
    }
    EXPECT_EQ(ComplexString::from(std::int64_t(42)).toJson(), "int_42");
    EXPECT_EQ(ComplexString::fromJson(ComplexString::from(std::vector<std::string>{"a", "b"}).toJson()).raw(), "a\u25CAb");
}

TEST(ComplexStringTest, castsTextsToCanonicalForms) {
    struct Case { std::optional<std::string> text; Kind kind; std::optional<std::string> raw; };
    // Casting rewrites the text: "007" becomes "7", "1" as a double "1.0", and a bit field is
    // sorted by key. Twenty nines exceed 64 bits and give none instead of a clipped number, and a
    // date without a time is refused.
    const Case cases[] = {
        {"007", Kind::int_, "7"}, {"+7", Kind::int_, "7"}, {"-12", Kind::int_, "-12"}, {"1.5", Kind::int_, std::nullopt},
        {"", Kind::int_, std::nullopt}, {"-", Kind::int_, std::nullopt}, {"99999999999999999999", Kind::int_, std::nullopt},
        {"YES", Kind::bool_, "true"}, {"0", Kind::bool_, "false"}, {"maybe", Kind::bool_, std::nullopt},
        {"1", Kind::double_, "1.0"}, {"0.1", Kind::double_, "0.1"}, {"inf", Kind::double_, "inf"},
        {"nan", Kind::double_, "nan"}, {"1e16", Kind::double_, "1e+16"}, {"0.00001", Kind::double_, "1e-05"},
        {"-2.5", Kind::double_, "-2.5"}, {"1x", Kind::double_, std::nullopt},
        {"2026-12-20T13:10:00.250Z", Kind::date, "2026-12-20T13:10:00.250Z"}, {"2026-12-20", Kind::date, std::nullopt},
        {"c\u2022!a\u2022b", Kind::stringBitField, "!a\u2022b\u2022c"}, {"x", Kind::string, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        const auto v = ComplexString::from(c.text, c.kind);
        EXPECT_EQ(v ? std::optional(v->raw()) : std::nullopt, c.raw);
    }
    for (Kind k : {Kind::string, Kind::bool_, Kind::int_, Kind::double_, Kind::date, Kind::stringArray, Kind::stringBitField})
        EXPECT_EQ(ComplexString::from(std::nullopt, k), std::nullopt);
    EXPECT_EQ(ComplexString::from(std::optional<std::string>("007"), Kind::int_)->value_int(), 7);
}

TEST(ComplexStringTest, readersOfOtherKindsGiveNone) {
    EXPECT_EQ(ComplexString::from("5").value_int(), std::nullopt);
    EXPECT_EQ(ComplexString::from(true).raw(), "true");
    EXPECT_EQ(ComplexString::from(std::vector<std::string>{}).raw(), "");
    // An empty list does not survive the round trip: its text is "", which splits into one empty
    // string.
    EXPECT_EQ(ComplexString::from(std::vector<std::string>{}).value_stringArray(), std::vector<std::string>{""});
    // The quarter second is exact in binary, so comparing dates for equality is sound here and
    // below.
    const ns::Date d(1797772200.25);
    EXPECT_EQ(ComplexString::from(d).value_date(), d);
    auto broken = ComplexString::from(1.0);
    // setRaw stores the text unchecked, and the mismatch comes out as none in the reader.
    broken.setRaw("one");
    EXPECT_EQ(broken.value_double(), std::nullopt);
    EXPECT_EQ(ComplexString::from(std::numeric_limits<double>::infinity()).raw(), "inf");
    EXPECT_EQ(ComplexString::from(1.0).raw(), "1.0");
    EXPECT_EQ(qm::cs_int("007"), 7);
    EXPECT_EQ(qm::cs_double("0.5"), 0.5);
    // makeString keeps the stored order, so the sorting seen here comes from the cast.
    EXPECT_EQ(qm::cs_stringBitField("b\u2022!a").makeString("\u2022"), "!a\u2022b");
    EXPECT_EQ(qm::cs_date("2026-12-20T13:10:00.250Z"), ns::Date(1797772200.25));
}

TEST(StringBitFieldTest, parsesAndWritesTextForms) {
    struct Case { const char* text; const char* written; const char* sorted; std::size_t count; };
    // Sorting ignores the "!" mark: "a, !b, c" stays as it is although "!" has a lower code than
    // the letters. A repeated key stays listed twice but shares its last flag, so "a, !a" is
    // written "!a, !a". Empty pieces are keys as well, which makes the count of "" 1.
    const Case cases[] = {
        {"a\u2022!b\u2022c", "a\u2022!b\u2022c", "a\u2022!b\u2022c", 3}, {"c\u2022!a\u2022b", "c\u2022!a\u2022b", "!a\u2022b\u2022c", 3},
        {"", "", "", 1}, {"a\u2022!a", "!a\u2022!a", "!a\u2022!a", 2}, {"x\u2022\u2022y", "x\u2022\u2022y", "\u2022x\u2022y", 3},
        {"!", "!", "!", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const qm::StringBitField f(c.text, "\u2022");
        EXPECT_EQ(f.makeString("\u2022"), c.written);
        EXPECT_EQ(f.makeString_sorted("\u2022"), c.sorted);
        EXPECT_EQ(f.count(), c.count);
    }
    EXPECT_EQ(qm::StringBitField().makeString("\u2022"), "");
    EXPECT_TRUE(qm::StringBitField("", "\u2022").containsTrue(""));
}

TEST(StringBitFieldTest, editsFlags) {
    auto f = qm::StringBitField::withTrueKeys({"a", "b"}, {"c"});
    EXPECT_EQ(f.trueKeys(), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(f.falseKeys(), (std::set<std::string>{"c"}));
    // toggle by position returns the new flag, so "a" is now false.
    EXPECT_FALSE(f.toggle(std::size_t(0)));
    f.toggle("c");
    EXPECT_TRUE(f.keyForced("c"));
    f.set("d", false);
    EXPECT_EQ(f.makeString(","), "!a,b,c,!d");
    // Clearing the flag does not drop the key, so the count below is still 4.
    f.set("d", std::nullopt);
    EXPECT_EQ(f.makeString(","), "!a,b,c,!d");  // listed without a flag: written as false
    EXPECT_EQ(f.remove("zz"), std::nullopt);
    EXPECT_EQ(f.count(), 4u);
    EXPECT_EQ(f.removeAt(1), true);
    // The result is the flag the key had, not a sign of failure; an absent key gives none, as with
    // "zz".
    EXPECT_EQ(f.remove("a"), false);
    EXPECT_EQ(f.makeString(","), "c,!d");
    EXPECT_DEATH(f.at(5), "position 5 out of range");
    EXPECT_DEATH(f.toggle("nothere"), "no key");
    EXPECT_DEATH(qm::StringBitField::withTrueKeys({"a"}, {"a"}), "given twice");
}

TEST(NameGeneratorTest, enumeratesNamesInOdometerOrder) {
    const qm::NameGenerator g(1, 2, "ab", "x");
    // Shorter names come first and the last letter turns fastest. Two letters with lengths 1 to 2
    // make 2 + 4 = 6 names.
    EXPECT_EQ(g.allNames(), (std::vector<std::string>{"xa", "xb", "xaa", "xab", "xba", "xbb"}));
    // The two iterators are stepped in turn to show that neither moves the other.
    auto one = g.makeIterator(), two = g.makeIterator();
    std::vector<std::string> a, b;
    for (int k = 0; k < 6; ++k) {
        a.push_back(*one.next());
        b.push_back(*two.next());
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(one.next(), std::nullopt);
    // An exhausted iterator goes on answering none.
    EXPECT_EQ(one.next(), std::nullopt);
    EXPECT_EQ(qm::NameGenerator(2, 2, "abc", "").allNames().size(), 9u);
    // The thumb and its skin tone are two code points but count as one letter, leaving one name
    // per length. Split apart they would give 2 + 4 + 8 = 14.
    EXPECT_EQ(qm::NameGenerator(1, 3, "\U0001F44D\U0001F3FD", "").allNames(),
              (std::vector<std::string>{"\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD",
                                        "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD"}));
}

TEST(NameGeneratorTest, limitsOutsideTheModelEndAtOnce) {
    struct Case { int min, max; const char* letters; };
    // A minimum below 1, a minimum above the maximum and an empty alphabet each yield nothing, not
    // even the bare prefix "p".
    const Case cases[] = {{0, 2, "ab"}, {3, 2, "ab"}, {1, 2, ""}, {-1, 1, "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " " + c.letters);
        auto it = qm::NameGenerator(c.min, c.max, c.letters, "p").makeIterator();
        EXPECT_EQ(it.next(), std::nullopt);
    }
}
