/*
 * Appends events to a text file as lines of date, category and fields parted by commas, and reads
 * them back by category. The constructor is private, so a logger is made through the make
 * functions and lives in a shared_ptr, which shared_from_this in log relies on. Logging checks a
 * line on the calling thread, then formats and writes it on the file's write queue. Delegates are
 * called on the calling thread, so they may hear of an event before its line is on disk.
 */
#include "QuillmarkAll/foundation/QmEventLogger.h"

#include "QuillmarkAll/foundation/CsvLogger.h"
#include "QuillmarkAll/foundation/EventCenter.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/foundation/Pascription.h"
#include "foundation/Calendar.h"
#include "foundation/DataFiles.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

namespace qm {

namespace {
const oslog::Logger& lok() {
    static const oslog::Logger logger("eu.quillmark.common", "QmEventLogger");
    return logger;
}
}  // namespace

std::string QmEventLoggerEvent::description() const {
    std::string list = "[";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) list += ", ";
        list += debugQuoted(fields[i]);
    }
    return "<QmEventLoggerEvent: category=" + category + ", fields=" + list + "]";
}

QmEventLogger::QmEventLogger(std::filesystem::path url)
    : file_(std::move(url), "eu.quillmark.QmEventLogger"), delegates_(MulticastDelegate3<QmEventLoggerDelegate>::make()) {}

std::shared_ptr<QmEventLogger> QmEventLogger::make(const std::string& name) {
    // Checked before the folder is made, so a refused name leaves nothing behind on disk.
    if (!isPlainFileName(name)) throw Lrror(Lrror::Case::cannotCreateFile);
    const auto folder = Pascription(Pascription::Base::privateDocuments(), "logs").vendUrl(nullptr, true, false);
    return make(name, folder / (name + ".log"));
}

std::shared_ptr<QmEventLogger> QmEventLogger::makeInFolder(const std::string& name, const std::filesystem::path& baseUrl) {
    if (!isPlainFileName(name)) throw Lrror(Lrror::Case::cannotCreateFile);
    (void)ensureDirExists(ns::FileManager::defaultManager(), baseUrl);
    return make(name, baseUrl / (name + ".log"));
}

std::shared_ptr<QmEventLogger> QmEventLogger::make(const std::string&, const std::filesystem::path& logFileUrl) {
    return std::shared_ptr<QmEventLogger>(new QmEventLogger(logFileUrl));
}

bool QmEventLogger::log(const std::string& category, const std::string& text, std::optional<ns::Date> date) {
    const ns::Date moment = date ? *date : ns::Date::now();
    if (refusesEventLine(lok(), category, text)) return false;
    // The task holds a shared_ptr to the logger, so the logger outlives its queued lines, and it
    // copies category and text because the caller's strings may be gone when it runs. The moment
    // is taken before queuing, so a wait in the queue does not shift the logged time.
    file_.writeQueue().async([self = shared_from_this(), moment, category, text] {
        const std::string line = self->file_.dateFormatter().string(moment) + "," + category + "," + text + "\n";
        if (!text::isValidUtf8(line)) return;
        self->file_.write(line);
    });
    return true;
}

QmEventLoggerEvent QmEventLogger::log(const QmEventLoggerEvent& event) {
    std::string joined;
    for (std::size_t i = 0; i < event.fields.size(); ++i) {
        if (i) joined += ',';
        joined += event.fields[i];
    }
    // Delegates hear only of events that passed the line check. They get the event as it was
    // handed in, with its own date, while the line carries the time of this call.
    if (log(event.category, joined))
        delegates_->invokeDelegates([this, &event](QmEventLoggerDelegate& d) { d.eventLogger(*this, event); });
    return event;
}

QmEventLoggerEvent QmEventLogger::log(const QmEventLoggerEventConvertible& value) { return log(value.eventLoggerEvent()); }

std::vector<QmEventLoggerEvent> QmEventLogger::events(const std::string& category) const {
    const auto text = file_.readAll(lok());
    if (!text) return {};
    std::vector<QmEventLoggerEvent> out;
    for (auto line : splitAtNewlines(*text)) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Empty pieces are kept: "d,c,a,,b" gives d, c, a, an empty text and b. The last piece has
        // no comma after it, so it is added after the loop.
        for (std::size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
            parts.emplace_back(line.substr(start, comma - start));
        parts.emplace_back(line.substr(start));
        if (parts.size() < 2) continue;
        const auto date = file_.dateFormatter().date(parts[0]);
        if (!date || parts[1] != category) continue;
        // The fields start at the third piece. An event logged without fields is written as
        // "date,category," and so comes back with one empty field.
        out.push_back(QmEventLoggerEvent{*date, category, std::vector<std::string>(parts.begin() + 2, parts.end())});
    }
    return out;
}

}  // namespace qm
