/*
 * Checks how crint turns mixed values into one line, and which messages a Printer lets through for
 * its verbosity level and progress flag. The last test covers lines that overwrite each other by
 * carriage return, where the Printer must remember between calls whether a line is still open.
 */
#include "QuillmarkAll/os/console/Console.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleTest, crintJoinsValuesWithBlanks) {
    EXPECT_EQ(bvtest::printed([] { qm::Conso::crint(1, "a", 2.5); }), "1 a 2.5\n");
    EXPECT_EQ(bvtest::printed([] { qm::Conso::crint(); }), "\n");
    // A whole double keeps its ".0", and a bool prints as a word.
    EXPECT_EQ(bvtest::printed([] { qm::crint(std::string("x"), true, -3L, 1.0); }), "x true -3 1.0\n");
    // The items of a list are joined by blanks, just like separate arguments, with no brackets.
    EXPECT_EQ(bvtest::printed([] { qm::Conso::crint(std::vector<std::string>{"p", "q"}); }), "p q\n");
    EXPECT_EQ(bvtest::printed([] { qm::Conso::warning("dup"); }), "☢️ Warning: dup\n");
}

TEST(ConsoleTest, crintOfTextAndErrorUsesProperDescription) {
    const qm::SimpleError error("boom");
    // A text followed by an error doesn't get the plain join: the text becomes a label with a
    // colon, and the error is shown by its proper description.
    const std::string out = bvtest::printed([&] { qm::crint("load", error); });
    EXPECT_EQ(out, "📮 load: " + qm::properDescription(error) + "\n");
}

TEST(ConsoleTest, verbosityFlagsFollowTheLevel) {
    struct Case { long level; bool not_, l1, l2, l6; };
    // The numbered flags are thresholds, so level 2 sets l1 and l2 but not l6. The flag not_ holds
    // for exactly 0; a negative level sets none of these.
    const Case cases[] = {{0, true, false, false, false}, {-1, false, false, false, false},
                          {2, false, true, true, false}, {6, false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const qm::Verbosity v{c.level};
        EXPECT_EQ(v.not_(), c.not_);
        EXPECT_EQ(v.l1(), c.l1);
        EXPECT_EQ(v.verbose2(), c.l2);
        EXPECT_EQ(v.l6(), c.l6);
    }
}

TEST(ConsoleTest, printerFiltersByVerbosityAndProgress) {
    // At level 2 the third and sixth messages are dropped, and progress is off by its own flag;
    // the warning still appears.
    qm::Printer two(qm::Printer::Config(2L, false));
    EXPECT_EQ(bvtest::printed([&] {
                  two.verbose("1"); two.verbose2("2"); two.verbose3("3"); two.verbose6("6");
                  two.progress("p"); two.warning("w");
              }),
              "1\n2\n🚨🚨 w 🚨🚨\n");
    for (long level : {0L, -1L}) {
        // Progress depends on its flag alone, so it prints even at levels that silence the verbose
        // messages.
        qm::Printer quiet(qm::Printer::Config(qm::Verbosity{level}, true));
        EXPECT_EQ(bvtest::printed([&] { quiet.verbose("1"); quiet.verbose6("6"); quiet.progress("p"); }), "p\n");
    }
}

TEST(ConsoleTest, carriageReturnLinesNeedOneLineFeed) {
    qm::Printer printer(qm::Printer::Config(0L, false));
    EXPECT_EQ(bvtest::printed([&] { printer.say_ensure("fresh"); }), "fresh\n");
    // Each say_crf clears the line, writes its text and returns to the line start without a line
    // feed. The next say_ensure must therefore end that open line first, or "c" would overwrite
    // "b"; by "d" the line is closed, and no extra line feed may appear.
    EXPECT_EQ(bvtest::printed([&] {
                  printer.say_crf("a");
                  printer.say_crf("b");
                  printer.say_ensure("c");
                  printer.say_ensure("d");
              }),
              "\x1b[2Ka\r\x1b[2Kb\r\nc\nd\n");
}

}  // namespace
