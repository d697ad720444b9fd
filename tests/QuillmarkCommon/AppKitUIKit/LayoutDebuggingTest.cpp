/*
 * Checks layout helpers used while debugging views: one arranges subviews in lines, the others
 * print view trees, intrinsic sizes and ambiguous views to standard output. The printing tests
 * capture the output around a call and compare either the whole text or, where a line holds an
 * address, the parts around it. A capture has to be read back before the next one starts, because
 * googletest allows one at a time.
 */
#include "BuilderScene.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace buildertest;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

TEST(LayoutDebuggingTest, flowLayoutWrapsAtTheReceiversWidth) {
    struct Case {
        const char* name;
        std::vector<cg::Size> sizes;
        std::vector<cg::Point> origins;
    };
    // The receiver is 100 wide. In the first case 60 + 30 = 90 fits, so the second view stands at
    // x = 60; another 30 would reach 120, so the third view starts a new line. That line lies at y
    // = 15, the height of the third view itself, not at 20, the height of the tallest view above
    // it.
    const Case cases[] = {
        {"a line advances by the view that starts it", {{60, 10}, {30, 20}, {30, 15}}, {{0, 0}, {60, 0}, {0, 15}}},
        {"a view wider than the receiver moves down even at x = 0", {{150, 12}}, {{0, 12}}},
        {"no subviews", {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto receiver = View::make({5, 5, 100, 50});
        // The subviews start at (7, 7) and the receiver at (5, 5), so the origins match only if
        // the layout sets both coordinates, counted from the receiver's own corner.
        for (const auto& s : k.sizes) receiver->addSubview(View::make({7, 7, s.width, s.height}));
        qm::qmFlowLayoutSubviews(receiver);
        for (std::size_t i = 0; i < k.origins.size(); ++i) {
            EXPECT_EQ(receiver->subviews()[i]->frame().origin, k.origins[i]);
            EXPECT_EQ(receiver->subviews()[i]->frame().size, k.sizes[i]);
        }
    }
}

TEST(LayoutDebuggingTest, treeDumpsNameTypesAndDepths) {
    auto root = View::make({0, 0, 100, 50});
    auto child = std::make_shared<SizedView>();
    child->setFrame({1, 2, 3, 4});
    root->addSubview(child);
    testing::internal::CaptureStdout();
    qm::qmRecursiveDescription(root, 0);
    const auto plain = lines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(plain.size(), 2u);
    // The address differs from run to run, so the text before it and the text after it are matched
    // separately.
    EXPECT_EQ(plain[0].rfind("View(0x", 0), 0u) << plain[0];
    EXPECT_NE(plain[0].find("):(0.0, 0.0, 100.0, 50.0), (0.0, 0.0)"), std::string::npos) << plain[0];
    EXPECT_EQ(plain[1].rfind("-SizedView(", 0), 0u) << plain[1];
    EXPECT_NE(plain[1].find("):(1.0, 2.0, 3.0, 4.0), (0.0, 0.0)"), std::string::npos) << plain[1];

    testing::internal::CaptureStdout();
    // The start depth of 2 becomes two dashes before the root and three before its child. The
    // block's text goes at the end of the line.
    qm::qmPrintRecursiveDescription(root, 2, [&](const qm::ViewPtr& v) -> std::optional<std::string> {
        if (v == root) return std::nullopt;
        return " extra";
    });
    const auto withBlock = lines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(withBlock.size(), 2u);
    EXPECT_EQ(withBlock[0].rfind("--View(", 0), 0u);
    EXPECT_EQ(withBlock[1].rfind("---SizedView(", 0), 0u);
    EXPECT_EQ(withBlock[1].substr(withBlock[1].size() - 6), " extra");
}

TEST(LayoutDebuggingTest, intrinsicSizeLineNamesTheFourPriorities) {
    auto label = std::make_shared<SizedView>();
    label->setContentHuggingPriority(251, ns::LayoutOrientation::vertical);
    label->setContentCompressionResistancePriority(999.5, ns::LayoutOrientation::horizontal);
    testing::internal::CaptureStdout();
    qm::qmPrintIntrinsicContentSize(label);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ics = (40.0, 17.0), chp-H250.0, chp-V251.0, ccr-H999.5, ccr-V750.0\n");
    testing::internal::CaptureStdout();
    // A plain View has no intrinsic size, which shows as -1 on both axes.
    qm::qmPrintIntrinsicContentSize(View::make({}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ics = (-1.0, -1.0), chp-H250.0, chp-V250.0, ccr-H750.0, ccr-V750.0\n");
}

TEST(LayoutDebuggingTest, ambiguitySearchPrintsOneLinePerAmbiguousView) {
    Scene s;
    auto fixedView = s.view("fixed");
    qm::qmbPlace(s.c, fixedView, qm::PlaceInsets{1, 2, std::nullopt, std::nullopt});
    qm::qmbConstrainSize(fixedView, cg::Size{10, 10});
    testing::internal::CaptureStdout();
    qm::testAmbiguity(s.c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    auto loose = s.view("loose");
    // A width alone leaves position and height open, so this view is reported while the fully
    // constrained one stays out of the output.
    qm::qmbConstrainWidth(loose, 30);
    testing::internal::CaptureStdout();
    qm::testAmbiguity(s.c);
    const auto out = lines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "hasAmbiguousLayout view " + loose->description() + " (frame=(0.0, 0.0, 30.0, 0.0))");
}

}  // namespace
