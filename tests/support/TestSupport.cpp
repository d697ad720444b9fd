#include "TestSupport.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bvtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bvtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path sourceDir() {
    if (const char* s = std::getenv("BLINKVISTA_SOURCE_DIR")) return s;
    return std::filesystem::current_path();
}

const std::filesystem::path& systemTempDir() {
    // Set by the first test process; the programs it starts inherit it.
    static const std::filesystem::path folder = [] {
        const char* set = std::getenv("BLINKVISTA_TEST_SYSTEM_TMPDIR");
        return set && *set == '/' ? std::filesystem::path(set) : std::filesystem::temp_directory_path();
    }();
    return folder;
}

std::filesystem::path scratchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path picturesFolder() {
    const char* set = std::getenv("BLINKVISTA_TEST_OUTPUT");
    const std::filesystem::path folder = set && *set ? std::filesystem::path(set) : systemTempDir() / "blinkvista-test-output";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string printed(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> printedLines(const std::function<void()>& body) {
    std::istringstream in(printed(body));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string freshModuleName() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("eu.blinkvista.test.") + info->test_suite_name() + "." + info->name();
}

std::vector<std::string> faultLines(const oslog::Capture& capture) {
    std::vector<std::string> lines;
    for (const auto& r : capture.records())
        if (r.level == oslog::Level::fault) lines.push_back(r.message);
    return lines;
}

}  // namespace bvtest
