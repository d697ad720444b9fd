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

QmEventLogger::Lrror::Lrror(Case c)
    : Error(composeProper("Lrror", c == Case::cannotCreateFile ? "cannotCreateFile" : "cannotOpenHandle", std::nullopt)),
      case_(c) {}

std::string QmEventLogger::Lrror::caseText() const {
    return case_ == Case::cannotCreateFile ? "cannotCreateFile" : "cannotOpenHandle";
}

QmEventLogger::QmEventLogger(std::filesystem::path url, ns::AppendingFile file)
    : logFileUrl_(std::move(url)), logFileHandle_(std::move(file)), writeQueue_("eu.quillmark.QmEventLogger"),
      delegates_(MulticastDelegate3<QmEventLoggerDelegate>::make()) {
    dateFormatter_.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
    dateFormatter_.setLocaleIdentifier("en_US_POSIX");
    dateFormatter_.setTimeZone(ns::TimeZone::secondsFromGMT(0));
}

std::shared_ptr<QmEventLogger> QmEventLogger::make(const std::string& name) {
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
    std::error_code error;
    if (!std::filesystem::exists(logFileUrl, error) && !ns::AppendingFile::open(logFileUrl, true))
        throw Lrror(Lrror::Case::cannotCreateFile);
    auto file = ns::AppendingFile::open(logFileUrl, false);
    if (!file) throw Lrror(Lrror::Case::cannotOpenHandle);
    return std::shared_ptr<QmEventLogger>(new QmEventLogger(logFileUrl, std::move(*file)));
}

bool QmEventLogger::log(const std::string& category, const std::string& text, std::optional<ns::Date> date) {
    const ns::Date moment = date ? *date : ns::Date::now();
    if (category.find(',') != std::string::npos || containsNewline(category) || containsNewline(text)) {
        lok().error("📮📮📮 Error: refusing event of category %{public}s: a separator or line break would break its line",
                    category);
        return false;
    }
    writeQueue_.async([self = shared_from_this(), moment, category, text] {
        const std::string line = self->dateFormatter_.string(moment) + "," + category + "," + text + "\n";
        if (!text::isValidUtf8(line)) return;
        (void)self->logFileHandle_.write(line);
    });
    return true;
}

QmEventLoggerEvent QmEventLogger::log(const QmEventLoggerEvent& event) {
    std::string joined;
    for (std::size_t i = 0; i < event.fields.size(); ++i) {
        if (i) joined += ',';
        joined += event.fields[i];
    }
    if (log(event.category, joined))
        delegates_->invokeDelegates([this, &event](QmEventLoggerDelegate& d) { d.eventLogger(*this, event); });
    return event;
}

QmEventLoggerEvent QmEventLogger::log(const QmEventLoggerEventConvertible& value) { return log(value.eventLoggerEvent()); }

std::vector<QmEventLoggerEvent> QmEventLogger::events(const std::string& category) const {
    std::string text;
    try {
        text = ns::readString(logFileUrl_);
        if (!text::isValidUtf8(text)) throw std::runtime_error("the event file is not UTF-8");
    } catch (const std::exception& e) {
        lok().error("Can't open log file: %s", properDescription(e));
        return {};
    }
    std::vector<QmEventLoggerEvent> out;
    for (auto line : splitAtNewlines(text)) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
            parts.emplace_back(line.substr(start, comma - start));
        parts.emplace_back(line.substr(start));
        if (parts.size() < 2) continue;
        const auto date = dateFormatter_.date(parts[0]);
        if (!date || parts[1] != category) continue;
        out.push_back(QmEventLoggerEvent{*date, category, std::vector<std::string>(parts.begin() + 2, parts.end())});
    }
    return out;
}

void QmEventLogger::waitForWrites() const { writeQueue_.sync([] {}); }

}  // namespace qm
