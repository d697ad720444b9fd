/*
 * Appends records to a log file through a serial queue. The factories check the name, prepare the
 * folder and open the handle; log and logLine then copy their arguments and the current time into
 * a block that formats and writes the text. After construction the date formatter and the file
 * handle are used only inside those blocks, so the queue alone keeps them from concurrent use.
 */
#include "QuillmarkAll/foundation/CsvLogger.h"

#include "QuillmarkAll/foundation/CsvMapper.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/foundation/Pascription.h"
#include "foundation/Date.h"
#include "foundation/FileManager.h"

namespace qm {

bool isPlainFileName(const std::string& name) {
    // Two dots are refused anywhere in the name, so "a..b" fails too.
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

CsvLogger::Lrror::Lrror(Case c)
    : Error(composeProper("Lrror", c == Case::cannotCreateFile ? "cannotCreateFile" : "cannotOpenHandle", std::nullopt)),
      case_(c) {}

std::string CsvLogger::Lrror::caseText() const {
    return case_ == Case::cannotCreateFile ? "cannotCreateFile" : "cannotOpenHandle";
}

CsvLogger::CsvLogger(std::filesystem::path url, ns::AppendingFile file)
    : logFileUrl_(std::move(url)), logFileHandle_(std::move(file)), writeQueue_("QuillmarkCsvLogger") {
    dateFormatter_.setDateFormat("yyyy-MM-dd HH:mm:ss.SSS");
}

std::shared_ptr<CsvLogger> CsvLogger::make(const std::string&, const std::filesystem::path& logFileUrl) {
    std::error_code error;
    // With an error_code the check does not throw; if it fails, the file counts as missing and the
    // creating open is tried.
    if (!std::filesystem::exists(logFileUrl, error)) {
        // Created only when missing: an existing file keeps everything it holds.
        if (!ns::AppendingFile::open(logFileUrl, true)) throw Lrror(Lrror::Case::cannotCreateFile);
    }
    auto file = ns::AppendingFile::open(logFileUrl, false);
    if (!file) throw Lrror(Lrror::Case::cannotOpenHandle);
    // make_shared cannot reach the private constructor. Ownership by a shared_ptr is required,
    // since log and logLine call shared_from_this.
    return std::shared_ptr<CsvLogger>(new CsvLogger(logFileUrl, std::move(*file)));
}

std::shared_ptr<CsvLogger> CsvLogger::makeInFolder(const std::string& name, const std::filesystem::path& baseUrl) {
    // Checked before the folder is made, so a bad name leaves no folder behind.
    if (!isPlainFileName(name)) throw Lrror(Lrror::Case::cannotCreateFile);
    (void)ensureDirExists(ns::FileManager::defaultManager(), baseUrl);
    return make(name, baseUrl / (name + ".log"));
}

std::shared_ptr<CsvLogger> CsvLogger::make(const std::string& name) {
    if (!isPlainFileName(name)) throw Lrror(Lrror::Case::cannotCreateFile);
    const auto folder = Pascription(Pascription::Base::privateDocuments(), "logs").vendUrl(nullptr, true, false);
    return make(name, folder / (name + ".log"));
}

void CsvLogger::log(const std::vector<std::string>& values) {
    const ns::Date now = ns::Date::now();
    // self keeps the logger and its file handle alive until the block has run, even if the caller
    // drops the last reference.
    writeQueue_.async([self = shared_from_this(), values, now] {
        static const CsvMapper mapper(",");
        // The date format contains no comma, quote sign or line break, so the date needs no
        // quoting.
        std::string record = self->dateFormatter_.string(now) + ",";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) record += ',';
            record += mapper.quoted(values[i]);
        }
        record += '\n';
        self->write(record);
    });
}

void CsvLogger::logLine(const std::string& line, bool prependDate) {
    const ns::Date now = ns::Date::now();
    writeQueue_.async([self = shared_from_this(), line, now, prependDate] {
        std::string text = prependDate ? self->dateFormatter_.string(now) : std::string();
        for (char c : line) {
            if (c == '\r') text += "\\r";
            else if (c == '\n') text += "\\n";
            else text += c;
        }
        text += '\n';
        self->write(text);
    });
}

// The empty block takes its turn behind the blocks queued earlier, so its end means they have run.
void CsvLogger::waitForWrites() const { writeQueue_.sync([] {}); }

// The result is discarded, so callers get no report of a failed write.
void CsvLogger::write(const std::string& bytes) { (void)logFileHandle_.write(bytes); }

}  // namespace qm
