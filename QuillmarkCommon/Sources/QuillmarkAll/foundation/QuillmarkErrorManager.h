// The process-wide error manager: three CSV logs (fatal, information, warnings) named
// after the main bundle, and the fatal-error switch that stops development runs and only
// logs elsewhere. A log that cannot be made is reported once and left out; the marked
// console lines are printed all the same.
#pragma once

#include "QuillmarkAll/foundation/CsvLogger.h"

#include <memory>
#include <string>

namespace qm {

class QuillmarkErrorManager {
public:
    static QuillmarkErrorManager& si();

    // Reads the bundle identifier and the environment of this process.
    QuillmarkErrorManager();
    // For tests: the identifier and the development flag given.
    QuillmarkErrorManager(std::string identifier, bool runningStartedFromXcode);
    virtual ~QuillmarkErrorManager() = default;

    // In development runs stops with the message; otherwise the line "FatalError: " +
    // message is in the fatal log when this returns.
    virtual void fatalError(const std::string& message, bool forceLog = false);

    const std::string& identifier() const { return identifier_; }
    bool runningStartedFromXcode() const { return runningStartedFromXcode_; }
    const std::shared_ptr<CsvLogger>& logFatal() const { return logFatal_; }
    const std::shared_ptr<CsvLogger>& logInfo() const { return logInfo_; }
    const std::shared_ptr<CsvLogger>& logWarn() const { return logWarn_; }

private:
    void makeLogs();
    std::string identifier_;
    bool runningStartedFromXcode_;
    std::shared_ptr<CsvLogger> logFatal_;
    std::shared_ptr<CsvLogger> logInfo_;
    std::shared_ptr<CsvLogger> logWarn_;
};

// "🌿🌿🌿 " and the text on standard output, then the text in the shared information log.
void QmInfoLog(const std::string& text);
// "🌳🌳🌳 " and the text on standard output, then the text in the shared warning log.
void QmWarnLog(const std::string& text);
// The same towards a given manager.
void QmInfoLog(QuillmarkErrorManager& manager, const std::string& text);
void QmWarnLog(QuillmarkErrorManager& manager, const std::string& text);

}  // namespace qm
