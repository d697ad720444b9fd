/*
 * Developer aids: loud console messages, checks that stop the process, object life logging, and
 * text files in a configurable scratch folder. The folder is a single optional path behind a
 * mutex, and file writing does nothing until it has been set. Both write functions first pass the
 * file name through scratchTarget, which vets it, reads the folder and creates it when needed;
 * failures end up in a log instead of reaching the caller.
 */
#include "QuillmarkAll/os/QuillmarkCoding.h"

#include "QuillmarkAll/os/console/Console.h"
#include "foundation/AppendingFile.h"
#include "foundation/DataFiles.h"
#include "foundation/Fatal.h"
#include "foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qm {

namespace {
// Guards folderSetting, which must be touched only while this is held. Being function-local, both
// are built on first use and so also work during static initialisation.
std::mutex& folderLock() {
    static std::mutex m;
    return m;
}
std::optional<std::filesystem::path>& folderSetting() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// The target inside the scratch folder, or nothing (after saying why) for names that
// would leave it or when no folder is set.
std::optional<std::filesystem::path> scratchTarget(const std::string& fileName) {
    // A slash has to be refused because joining an absolute path would replace the folder
    // altogether. The ".." test looks anywhere in the name, so "notes..txt" is refused as well.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find("..") != std::string::npos) {
        QuillmarkCoding::importantLog("Refusing developer temp file name " + fileName);
        return std::nullopt;
    }
    const auto folder = QuillmarkCoding::developerTempFolder();
    if (!folder) return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    // A failure here is only reported; the target is still returned, and the write that follows
    // meets and logs its own error.
    if (error) QuillmarkCoding::importantLog("Couldn't create dir " + folder->string() + ": " + error.message());
    return *folder / fileName;
}
}  // namespace

void QuillmarkCoding::importantLog(std::string_view text) { printLine("📛 IMPORTANT!! 📛 = " + std::string(text)); }

void QuillmarkCoding::unexpectedCodeReached(std::string_view text, std::source_location where) {
    const std::string message = "Unexpected Code Reached: " + std::string(text);
    importantLog(message);
    // The message is logged before this call because fatal ends the process; passing where on
    // makes it name the caller's place.
    fatal(message, where);
}

// Only prints, so execution carries on after the call, unlike unexpectedCodeReached.
void QuillmarkCoding::notYetImplemented(std::optional<std::string_view> text) {
    printLine("📛👨💻 NOT YET IMPLEMENTED (" + std::string(text ? *text : "<n/a>") + ")");
}

void QuillmarkCoding::preconditionMainThread(std::source_location) {
    // A plain test rather than assert, so it stays active in builds that define NDEBUG.
    if (!ns::isMainThread()) std::abort();
}

// Handing out the atomic itself lets callers both read the switch and assign to it, from any
// thread.
std::atomic<bool>& QuillmarkCoding::lifeLoggingIsEnabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

void QuillmarkCoding::logLife(const void* identity, std::string_view description, std::string_view,
                              std::string_view function, std::uint64_t line) {
    if (!lifeLoggingIsEnabled()) return;
    char id[48];
    std::snprintf(id, sizeof id, "ObjectIdentifier(0x%016llx)",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(identity)));
    const std::string d = std::string(description) + " " + id;
    // Only the exact name "deinit" counts as an end of life; any other function name is printed as
    // an init with its line.
    if (function == "deinit") printLine("🕺🏻 🕺🏻 🕺🏻 🕺🏻 " + d + " deinit");
    else printLine("💃🏼 💃🏼 💃🏼 💃🏼 " + d + " init " + std::to_string(line));
}

void QuillmarkCoding::logLifeValueLine(std::string_view description) {
    printLine("💃🏼 💃🏼 " + std::string(description) + " init");
}

void QuillmarkCoding::setDeveloperTempFolder(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(folderLock());
    folderSetting() = std::move(folder);
}

// Returns a copy, so callers use the path without holding the lock while another thread may change
// the setting.
std::optional<std::filesystem::path> QuillmarkCoding::developerTempFolder() {
    std::lock_guard lock(folderLock());
    return folderSetting();
}

const oslog::Logger& QuillmarkCoding::lok() {
    static const oslog::Logger logger("eu.quillmark.common", "coding");
    return logger;
}

void writeToDeveloperTemp(std::string_view text, const std::string& fileName) {
    const auto target = scratchTarget(fileName);
    if (!target) return;
    try {
        ns::writeString(text, *target, ns::WritingOptions::atomic);
    } catch (const std::exception& e) {
        QuillmarkCoding::lok().error("Cannot write %{public}s: %{public}s", target->string(), std::string(e.what()));
    }
}

void appendToDeveloperTemp(std::string_view text, const std::string& fileName) {
    const auto target = scratchTarget(fileName);
    if (!target) return;
    if (auto file = ns::AppendingFile::open(*target, false)) {
        // A failed append is logged and ends here, without falling through to the whole-file write
        // below.
        if (!file->write(text)) QuillmarkCoding::lok().error("Cannot append to %{public}s", target->string());
        return;
    }
    // Reached when the file could not be opened for appending; the name and folder are then
    // checked afresh.
    writeToDeveloperTemp(text, fileName);
}

}  // namespace qm
