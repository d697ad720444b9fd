/*
 * Checks the result types: how they describe themselves, how value and error are read out, and how
 * a transform moves a result from one case to the other. Errors are compared by their text,
 * through errorCaseText or the debug description. Counters in the closures show which branch ran.
 * Forced access to the wrong case ends the process, so it is tested in death tests.
 */
#include "QuillmarkAll/os/errors/Results.h"

#include <gtest/gtest.h>

namespace {

TEST(ResultsTest, simpleResultFailureCarriesItsText) {
    const auto r = qm::SimpleResult<int>::failure("disk full");
    EXPECT_TRUE(r.isFailure());
    EXPECT_EQ(r.description(), "FAILURE");
    EXPECT_EQ(r.debugDescription(), "FAILURE: disk full");
    EXPECT_EQ(r.errorMessage(), "disk full");
    ASSERT_TRUE(r.error());
    // A failure made from plain text equals one made with SimpleError::error, at least in its
    // description.
    EXPECT_EQ(r.error()->properDescription(), qm::SimpleError::error("disk full").properDescription());
    EXPECT_FALSE(r.value());
    EXPECT_EQ(qm::SimpleResult<std::string>::success("ok").debugDescription(), "SUCCESS: ok");
}

TEST(ResultsTest, qmResultAndPesultDescribeThemselves) {
    const auto five = qm::QmResult<int>::success(5);
    EXPECT_EQ(five.description(), "SUCCESS");
    EXPECT_EQ(five.debugDescription(), "SUCCESS: 5");
    EXPECT_FALSE(five.error());
    const auto failed = qm::QmResult<int>::failure(std::make_exception_ptr(qm::SimpleError::error("x")));
    EXPECT_EQ(failed.debugDescription(), "FAILURE: error(\"x\")");

    using P = qm::Pesult<int, qm::SimpleError>;
    const auto bad = P::failure(qm::SimpleError::error("no"));
    const auto [value, error] = bad.tuple();
    EXPECT_FALSE(value);
    EXPECT_TRUE(error);
    EXPECT_EQ(bad.debugDescription(), "FAILURE: error(\"no\")");
    // Each result calls just one of its two closures. The failure adds 1 to errors and the success
    // adds its 3 to values; a wrong call for the failure would make values 4.
    int values = 0, errors = 0;
    bad.onSuccess([&](const int&) { ++values; }, [&](qm::AnyError) { ++errors; });
    P::success(3).onSuccess([&](const int& v) { values += v; }, [&](qm::AnyError) { ++errors; });
    EXPECT_EQ(values, 3);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(P::success(3).valueValue(), 3);
    EXPECT_TRUE(bad.errorValue());
}

TEST(ResultsDeathTest, pesultForcedAccessStopsOnTheWrongCase) {
    using P = qm::Pesult<int, qm::SimpleError>;
    // The message contains the whole result, case and content. The parentheses are escaped because
    // the pattern is a regular expression.
    EXPECT_DEATH((void)P::failure(qm::SimpleError::error("no")).valueValue(), "failure\\(error\\(\"no\"\\)\\)");
    EXPECT_DEATH((void)P::success(4).errorValue(), "success\\(4\\)");
}

TEST(ResultsTest, platformResultConveniences) {
    using R = qm::Result<int, qm::SimpleError>;
    // Given both a value and an error, the error wins and the value 1 is dropped.
    const auto both = R::from(1, qm::SimpleError::error("e"));
    EXPECT_TRUE(both.isFailure());
    EXPECT_FALSE(both.successValue());
    EXPECT_EQ(R::from(1, std::nullopt).successValue(), 1);

    int calls = 0;
    // A failure skips the transform and keeps its error; the counter proves the closure was not
    // run.
    const auto mappedFailure = both.tryMap([&](int v) { ++calls; return v * 2; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(qm::errorCaseText(*mappedFailure.failureValue()), "error(\"e\")");
    const auto doubled = R::success(4).tryMap([](int v) { return std::to_string(v * 2); });
    EXPECT_EQ(doubled.successValue(), "8");
    // An error thrown by the transform does not leave tryMap but becomes the failure of the new
    // result.
    const auto thrown = R::success(4).tryMap([](int) -> int { throw qm::SimpleError::error("t"); });
    EXPECT_EQ(qm::errorCaseText(*thrown.failureValue()), "error(\"t\")");

    // The mirror case: a success skips the error transform, so calls is still 0.
    const auto kept = R::success(7).tryMapError([&](const qm::SimpleError&) { ++calls; return qm::SimpleError::error("n"); });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kept.successValue(), 7);
    const auto renamed = both.tryMapError([](const qm::SimpleError&) { return qm::EasyError::eins(); });
    EXPECT_EQ(qm::errorCaseText(*renamed.failureValue()), "eins");
    // The closure promises a SimpleError but throws an EasyError, and the thrown one becomes the
    // failure. The new result must therefore be able to hold other error types than the declared
    // one.
    const auto rethrown = both.tryMapError([](const qm::SimpleError&) -> qm::SimpleError { throw qm::EasyError::zwei(); });
    EXPECT_EQ(qm::errorCaseText(*rethrown.failureValue()), "zwei");
}

}  // namespace
