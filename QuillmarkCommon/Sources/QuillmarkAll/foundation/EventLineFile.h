// The file an event log keeps its lines in: "date,category,rest" per line with UTC dates
// to the millisecond, created when missing and appended to on a queue of its own.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/AppendingFile.h"
#include "foundation/DateFormatter.h"
#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class EventLineFile {
public:
    class Lrror : public Error {
    public:
        enum class Case { cannotCreateFile, cannotOpenHandle };
        explicit Lrror(Case c);
        Case kind() const { return case_; }
        std::string typeName() const override { return "Lrror"; }
        std::string caseText() const override;

    private:
        Case case_;
    };

    // Its folder must exist; throws Lrror.
    EventLineFile(std::filesystem::path url, std::string queueLabel);

    const std::filesystem::path& url() const { return url_; }
    const ns::DateFormatter& dateFormatter() const { return dateFormatter_; }
    const dispatch::Queue& writeQueue() const { return writeQueue_; }
    // Only on the write queue, so lines never interleave.
    void write(std::string_view line) { (void)handle_.write(line); }
    // Returns once every write scheduled before the call is in the file.
    void waitForWrites() const { writeQueue_.sync([] {}); }
    // The whole file; nothing, with an error line, when it can't be read or is not UTF-8.
    std::optional<std::string> readAll(const oslog::Logger& log) const;

private:
    std::filesystem::path url_;
    ns::AppendingFile handle_;
    dispatch::Queue writeQueue_;
    ns::DateFormatter dateFormatter_;
};

// True, after an error line, when a comma or line break in the category or a line break in
// the text would break the event's line (or, if asked, either is not UTF-8).
bool refusesEventLine(const oslog::Logger& log, const std::string& category, std::string_view text,
                      bool refuseNonUtf8 = false);

}  // namespace qm
