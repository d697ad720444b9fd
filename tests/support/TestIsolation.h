// Keeps the tests of one process from seeing each other. The process gets one private
// folder with a home (HOME and the XDG folders point into it), a temporary folder
// (TMPDIR) and a runtime folder (XDG_RUNTIME_DIR). Every test starts with them empty and
// they are emptied again when it ends; the paths stay the same, so objects that keep a
// path from an earlier test still write into a private place. The environment, the
// working directory and the state that libraries register with restoredAfterEveryTest()
// are put back as the test found them.
//
// A failing test's files are moved aside and their folder is printed; so are every
// test's when BLINKVISTA_KEEP_TEST_FILES is set. The process's folder goes when it ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bvtest {

class TestIsolation : public testing::EmptyTestEventListener {
public:
    // Makes the process's folder and points the environment at it.
    TestIsolation();
    ~TestIsolation() override;
    TestIsolation(const TestIsolation&) = delete;
    TestIsolation& operator=(const TestIsolation&) = delete;

    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;

private:
    void empty(const std::string& keptAs);

    std::filesystem::path folder_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::filesystem::path workingDirectory_;
    std::vector<std::function<void()>> restores_;
};

}  // namespace bvtest
