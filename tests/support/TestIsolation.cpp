/*
 * Gives the test process a private folder for its home, temporary and runtime files, and undoes
 * what each test changes in the process. The constructor points the environment into that folder.
 * Each test start empties it and records the environment, the working directory and the registered
 * state; each test end puts these back, then empties the folder again or first moves a failed
 * test's files aside. The folder's path stays the same throughout, so the variables remain valid
 * from test to test.
 */
#include "TestIsolation.h"

#include "TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>

extern char** environ;

namespace bvtest {

namespace {

namespace fs = std::filesystem;

// A local static is built on first use, so other files can register from their static
// initialisers, whatever order those run in.
std::vector<std::function<std::function<void()>()>>& stateTakers() {
    static std::vector<std::function<std::function<void()>()>> takers;
    return takers;
}

std::vector<std::pair<std::string, std::string>> currentEnvironment() {
    std::vector<std::pair<std::string, std::string>> all;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        // Splits at the first equals sign, as values may hold more: "A=b=c" is A with "b=c".
        const auto equals = entry.find('=');
        if (equals != std::string::npos) all.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
    }
    return all;
}

// Unset, empty and "0" mean no; any other text, even "false", means yes.
bool keepingEveryTestsFiles() {
    const char* keep = std::getenv("BLINKVISTA_KEEP_TEST_FILES");
    return keep && *keep && std::string(keep) != "0";
}

// The folders the environment points at; each test finds them empty.
const char* const sections[] = {"home", "tmp", "runtime"};

// Existing folders are left as they are, so this can run again after each emptying.
void makeSections(const fs::path& folder) {
    std::error_code ec;
    for (const char* sub : {"config", "cache", "data", "state", "Desktop", "Downloads"})
        fs::create_directories(folder / "home" / sub, ec);
    fs::create_directories(folder / "tmp", ec);
    fs::create_directories(folder / "runtime", ec);
    // Programs refuse a runtime folder that others may read.
    ::chmod((folder / "runtime").c_str(), 0700);
}

// Empties the folder; a background thread of the test that just ended may still write
// into it, so it tries a few times.
void emptyFolder(const fs::path& folder) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ec;
        bool emptied = true;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            // An entry that cannot be removed does not stop the others; it only causes another
            // pass, up to three in all.
            std::error_code removed;
            fs::remove_all(it->path(), removed);
            emptied = emptied && !removed;
        }
        if (!ec && emptied && fs::is_empty(folder, ec)) return;
    }
}

// Whether a test left any file in the folder (the empty folders made for it do not count).
bool holdsFiles(const fs::path& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) return true;
    return false;
}

}  // namespace

// The given function runs at every test's start, and the function it returns runs at that test's
// end.
void restoredAfterEveryTest(std::function<std::function<void()>()> take) { stateTakers().push_back(std::move(take)); }

TestIsolation::TestIsolation() {
    // Asked for before TMPDIR is redirected into the private folder below.
    const fs::path system = systemTempDir();
    ::setenv("BLINKVISTA_TEST_SYSTEM_TMPDIR", system.c_str(), 1);
    std::string pattern = (system / "bvtest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a private folder in " + system.string());
    folder_ = pattern;
    makeSections(folder_);
    const fs::path home = folder_ / "home";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (home / "Desktop").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
    ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    // GoogleTest's own files, such as captured output.
    ::setenv("TEST_TMPDIR", (folder_ / "tmp").c_str(), 1);
}

TestIsolation::~TestIsolation() {
    std::error_code ignored;
    if (keepingEveryTestsFiles()) std::fprintf(stderr, "[ kept     ] the process's files: %s\n", folder_.c_str());
    else fs::remove_all(folder_, ignored);
}

void TestIsolation::OnTestStart(const testing::TestInfo&) {
    // No name is passed, so files written between tests are dropped, not kept.
    empty({});
    environment_ = currentEnvironment();
    std::error_code ec;
    workingDirectory_ = fs::current_path(ec);
    restores_.clear();
    for (const auto& take : stateTakers()) restores_.push_back(take());
}

void TestIsolation::OnTestEnd(const testing::TestInfo& test) {
    // Undone in reverse order of taking, and before the environment is compared, so variables a
    // restorer changes are put back too.
    for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
    restores_.clear();

    // A variable the test added is unset, and a changed one gets its old value. Each one still
    // present is erased from the map, so what remains are those the test removed, set again below.
    std::map<std::string, std::string> before(environment_.begin(), environment_.end());
    for (const auto& [name, value] : currentEnvironment()) {
        auto was = before.find(name);
        if (was == before.end()) ::unsetenv(name.c_str());
        else if (was->second != value) ::setenv(name.c_str(), was->second.c_str(), 1);
        if (was != before.end()) before.erase(was);
    }
    for (const auto& [name, value] : before) ::setenv(name.c_str(), value.c_str(), 1);
    // The C library keeps the time zone it last read from TZ.
    ::tzset();

    std::error_code ec;
    // Done before the folders are emptied, as the test may have moved into one of them.
    if (!workingDirectory_.empty() && fs::current_path(ec) != workingDirectory_) fs::current_path(workingDirectory_, ec);

    const bool keep = test.result()->Failed() || keepingEveryTestsFiles();
    empty(keep ? std::string(test.test_suite_name()) + "." + test.name() : std::string());
}

void TestIsolation::empty(const std::string& keptAs) {
    // Empty folders alone are not worth keeping, so a failed test that wrote nothing leaves no
    // kept folder.
    if (!keptAs.empty() && holdsFiles(folder_)) {
        std::string pattern = (systemTempDir() / "bvtest-kept-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            const fs::path kept = pattern;
            for (const char* section : sections) {
                std::error_code ec;
                // Moves the whole section away; one that cannot be moved stays behind and is
                // emptied below.
                fs::rename(folder_ / section, kept / section, ec);
            }
            std::fprintf(stderr, "[ kept     ] %s's files: %s\n", keptAs.c_str(), kept.c_str());
        }
    }
    for (const char* section : sections) emptyFolder(folder_ / section);
    // Recreates moved sections and the subfolders that emptying removed.
    makeSections(folder_);
}

}  // namespace bvtest
