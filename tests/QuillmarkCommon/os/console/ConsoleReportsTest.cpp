/*
 * Compares the reports of PrintWrap and ErrorCounter with their exact lines. A PrintWrap prints
 * its header while it is being constructed, gathers errors afterwards and prints its footer on
 * request; an ErrorCounter can also return its lines without printing them. In both, the result
 * depends on the errors added so far, so the order of the calls within a test matters.
 */
#include "QuillmarkAll/os/console/ConsoleReports.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string bar = "🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸";
// The blank at the end is part of the expectation, as the title follows it directly.
const std::string endLine = "🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸 END ⏹ ";

TEST(ConsoleReportsTest, printWrapHeaders) {
    EXPECT_EQ(bvtest::printed([] { qm::PrintWrap("T", true, std::nullopt); }), "\n" + bar + "\n🔸 🔸 T\n" + bar + "\n");
    EXPECT_EQ(bvtest::printed([] { qm::PrintWrap("T", true, "d"); }),
              "\n" + bar + "\n🔸 🔸 T\n🔸 🔸 " + std::string(47, '-') + "\n🔸 🔸 d\n" + bar + "\n");
    // An empty list of descriptions still draws the dashed rule and one blank description line,
    // while std::nullopt above leaves out both.
    EXPECT_EQ(bvtest::printed([] { qm::PrintWrap::withDescs("T", false, {}); }),
              "\n" + bar + "\n🔸 🔸 T\n🔸 🔸 " + std::string(47, '-') + "\n🔸 🔸 \n" + bar + "\n");
}

TEST(ConsoleReportsTest, printWrapFooters) {
    // Swallows the header and the line from addAndPrintError, so that the checks below see the
    // footer alone.
    testing::internal::CaptureStdout();
    qm::PrintWrap wrap("Catalogue", true, std::nullopt);
    wrap.addAndPrintError("a");
    wrap.addError("b");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bvtest::printed([&] { wrap.printFooter(false); }), "❌ ❌ ❌ ❌ Catalogue ❌  2 errors\n" + endLine + "Catalogue\n");
    // The flag adds the single errors, numbered from 0, below the summary line.
    EXPECT_EQ(bvtest::printed([&] { wrap.printFooter(true); }),
              "❌ ❌ ❌ ❌ Catalogue ❌  2 errors\n❌ 0  ❌: a\n❌ 1  ❌: b\n" + endLine + "Catalogue\n");
    // Switching this off hides the summary and the list, although both errors have been added;
    // only the end line remains.
    wrap.manageErrors = false;
    EXPECT_EQ(bvtest::printed([&] { wrap.printFooter(true); }), endLine + "Catalogue\n");

    testing::internal::CaptureStdout();
    qm::PrintWrap one("One", true, std::nullopt);
    // An error without text counts, but has no line to list: the footer says "1 errors" and shows
    // nothing below it, even with the flag set.
    one.addError();
    qm::PrintWrap good("Good", true, std::nullopt);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bvtest::printed([&] { one.printFooter(true); }), "❌ ❌ ❌ ❌ One ❌  1 errors\n" + endLine + "One\n");
    EXPECT_EQ(bvtest::printed([&] { good.printFooter(false); }), "✅ ✅ ✅ ✅ Good ✅  ALL GOOD! ✅\n" + endLine + "Good\n");
}

TEST(ConsoleReportsTest, errorCounterRendersLines) {
    qm::ErrorCounter counter("Check");
    EXPECT_EQ(counter.renderHeader(),
              (std::vector<std::string>{"", "🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵", "🔵🔵🔵Check",
                                        "🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵🔵"}));
    EXPECT_EQ(bvtest::printed([&] { counter.printErrors(); }), "\n");
    EXPECT_EQ(bvtest::printed([&] { counter.addAndPrintWarning("w"); }), "🌝🌝🌝 Warning: w\n");
    EXPECT_EQ(bvtest::printed([&] { counter.addAndPrintError("e"); }), "❌❌❌ Error: e\n");
    // A warning counts as an error and is listed with the same mark, so one of each makes 2.
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(counter.renderErrors(), (std::vector<std::string>{"❌ 0  ❌: w", "❌ 1  ❌: e"}));
    // The lines here have two blanks before the colon ("❌  : w"), unlike those of renderErrors
    // ("❌: w").
    EXPECT_EQ(counter.renderResult(true),
              (std::vector<std::string>{"❌ ❌ ❌ ❌ Check ❌  2 errors", "❌ 0  ❌  : w", "❌ 1  ❌  : e"}));
    EXPECT_EQ(qm::ErrorCounter("Ok").renderResult(false), (std::vector<std::string>{"✅ ✅ ✅ ✅ Ok ✅  ALL GOOD! ✅"}));
}

}  // namespace
