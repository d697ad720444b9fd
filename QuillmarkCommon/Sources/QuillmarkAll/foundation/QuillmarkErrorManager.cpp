/*
 * Keeps three CSV logs and routes fatal, information and warning messages to them. Construction
 * settles the identifier before makeLogs() runs, because the log names are built from it. A log
 * that could not be opened stays a null pointer, so the fatal path and the two console functions
 * test the pointer before they write. The overloads without a manager go through the shared
 * instance, which is built on first use.
 */
#include "QuillmarkAll/foundation/QuillmarkErrorManager.h"

#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Bundle.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "foundation/ProcessInfo.h"

namespace qm {

namespace {
const oslog::Logger& lok() {
    static const oslog::Logger logger("eu.quillmark.common", "QuillmarkErrorManager");
    return logger;
}

std::string bundleIdentifier() {
    if (auto bundle = ns::Bundle::main())
        if (auto id = bundle->bundleIdentifier()) return *id;
    // Without an identifier a random number goes into the log names, so two such processes are
    // unlikely to share them.
    return "no_bundle_identifier_" + std::to_string(1 + systemRandomBelow(999999));
}

// A std::exception ends here as a null pointer, so one log that fails does not keep makeLogs()
// from opening the next.
std::shared_ptr<CsvLogger> makeLog(const std::string& name) {
    try {
        return CsvLogger::make(name);
    } catch (const std::exception& e) {
        lok().error("📮📮📮 Error: cannot open the log %{public}s: %{public}s", name, properDescription(e));
        return nullptr;
    }
}
}  // namespace

QuillmarkErrorManager& QuillmarkErrorManager::si() {
    static QuillmarkErrorManager shared;
    return shared;
}

QuillmarkErrorManager::QuillmarkErrorManager() : identifier_(bundleIdentifier()) {
    makeLogs();
    // Only the variable's presence counts; an empty value also marks a development run.
    runningStartedFromXcode_ = ns::ProcessInfo::processInfo().environment().count("__XCODE_BUILT_PRODUCTS_DIR_PATHS") > 0;
}

QuillmarkErrorManager::QuillmarkErrorManager(std::string identifier, bool runningStartedFromXcode)
    : identifier_(std::move(identifier)), runningStartedFromXcode_(runningStartedFromXcode) {
    makeLogs();
}

void QuillmarkErrorManager::makeLogs() {
    logFatal_ = makeLog("ErrorManager_" + identifier_ + "_fatal");
    logInfo_ = makeLog("ErrorManager_" + identifier_ + "_info");
    logWarn_ = makeLog("ErrorManager_" + identifier_ + "_warn");
}

void QuillmarkErrorManager::fatalError(const std::string& message, bool) {
    // The stop comes before the log, so a development run ends without a line in the fatal log.
    if (runningStartedFromXcode_) fatal(message);
    if (!logFatal_) return;
    logFatal_->logLine("FatalError: " + message, true);
    // A process that ends right after this call must not lose the line.
    logFatal_->waitForWrites();
}

void QmInfoLog(QuillmarkErrorManager& manager, const std::string& text) {
    printLine("🌿🌿🌿 " + text);
    if (manager.logInfo()) manager.logInfo()->logLine(text, true);
}

void QmWarnLog(QuillmarkErrorManager& manager, const std::string& text) {
    printLine("🌳🌳🌳 " + text);
    if (manager.logWarn()) manager.logWarn()->logLine(text, true);
}

void QmInfoLog(const std::string& text) { QmInfoLog(QuillmarkErrorManager::si(), text); }
void QmWarnLog(const std::string& text) { QmWarnLog(QuillmarkErrorManager::si(), text); }

}  // namespace qm
