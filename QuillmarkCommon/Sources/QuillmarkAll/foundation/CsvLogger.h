// Time-stamped lines appended to one log file per logger. Callers never wait for the
// disk: each call takes the time and schedules the write on the logger's own serial
// queue. The file is opened for appending, so writers sharing a file never overwrite
// each other; values are quoted as CSV cells so that a comma or line break inside a
// value cannot forge or split a record.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/AppendingFile.h"
#include "foundation/DateFormatter.h"
#include "foundation/Dispatch.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm {

class CsvLogger : public std::enable_shared_from_this<CsvLogger> {
public:
    class Lrror : public Error {
    public:
        enum class Case { cannotCreateFile, cannotOpenHandle };
        explicit Lrror(Case c);
        Case kind() const { return case_; }
        std::string typeName() const override { return "Lrror"; }
        std::string caseText() const override;
        bool operator==(const Lrror& other) const { return case_ == other.case_; }

    private:
        Case case_;
    };

    // Opens or creates the file for appending; throws Lrror.
    static std::shared_ptr<CsvLogger> make(const std::string& name, const std::filesystem::path& logFileUrl);
    // The file name + ".log" inside the folder, which is created when missing. Names that
    // would leave the folder ("/" or "..") throw cannotCreateFile.
    static std::shared_ptr<CsvLogger> makeInFolder(const std::string& name, const std::filesystem::path& baseUrl);
    // In the "logs" folder of the private documents.
    static std::shared_ptr<CsvLogger> make(const std::string& name);

    // The date, a comma and the values joined with commas.
    void log(const std::vector<std::string>& values);
    // The line, after the date when asked; carriage returns and line feeds inside the
    // line are written as \r and \n so the line stays one line.
    void logLine(const std::string& line, bool prependDate);

    // Returns once every write scheduled before the call is in the file.
    void waitForWrites() const;

    const std::filesystem::path& logFileUrl() const { return logFileUrl_; }

private:
    CsvLogger(std::filesystem::path url, ns::AppendingFile file);
    void write(const std::string& bytes);

    std::filesystem::path logFileUrl_;
    ns::AppendingFile logFileHandle_;
    dispatch::Queue writeQueue_;
    ns::DateFormatter dateFormatter_;
};

// True for names that stay a single file name inside a folder.
bool isPlainFileName(const std::string& name);

}  // namespace qm
