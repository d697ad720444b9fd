/*
 * Opens the event file once for appending, reads it back as a whole, and decides which events may
 * become a line. The constructor sets up the handle, the queue and the date format that writer and
 * reader share, so a change to that format makes existing lines unreadable.
 */
#include "QuillmarkAll/foundation/EventLineFile.h"

#include "QuillmarkAll/foundation/EventCenter.h"
#include "foundation/Calendar.h"
#include "foundation/DataFiles.h"
#include "text/Utf8.h"

#include <stdexcept>
#include <system_error>

namespace qm {

namespace {

ns::AppendingFile openForAppending(const std::filesystem::path& url) {
    // With an error code, exists answers false instead of throwing when the path can't be
    // examined; creation is then tried and reports the failure as cannotCreateFile.
    std::error_code error;
    if (!std::filesystem::exists(url, error) && !ns::AppendingFile::open(url, true))
        throw EventLineFile::Lrror(EventLineFile::Lrror::Case::cannotCreateFile);
    auto file = ns::AppendingFile::open(url, false);
    if (!file) throw EventLineFile::Lrror(EventLineFile::Lrror::Case::cannotOpenHandle);
    return std::move(*file);
}

}  // namespace

EventLineFile::Lrror::Lrror(Case c)
    : Error(composeProper("Lrror", c == Case::cannotCreateFile ? "cannotCreateFile" : "cannotOpenHandle", std::nullopt)),
      case_(c) {}

std::string EventLineFile::Lrror::caseText() const {
    return case_ == Case::cannotCreateFile ? "cannotCreateFile" : "cannotOpenHandle";
}

// Members are initialized in their declared order, so url_ is filled before handle_ opens it; the
// parameter has been moved from by then.
EventLineFile::EventLineFile(std::filesystem::path url, std::string queueLabel)
    : url_(std::move(url)), handle_(openForAppending(url_)), writeQueue_(std::move(queueLabel)) {
    dateFormatter_.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
    dateFormatter_.setLocaleIdentifier("en_US_POSIX");
    // The quoted 'Z' in the format is plain text, so the zone must be set to UTC for it to be
    // true.
    dateFormatter_.setTimeZone(ns::TimeZone::secondsFromGMT(0));
}

std::optional<std::string> EventLineFile::readAll(const oslog::Logger& log) const {
    try {
        auto text = ns::readString(url_);
        // Thrown to reach the handler just below, so bad bytes and a failed read end alike.
        if (!text::isValidUtf8(text)) throw std::runtime_error("the event file is not UTF-8");
        return text;
    } catch (const std::exception& e) {
        log.error("Can't open log file: %s", properDescription(e));
        return std::nullopt;
    }
}

bool refusesEventLine(const oslog::Logger& log, const std::string& category, std::string_view text, bool refuseNonUtf8) {
    // The comma is tested in the category alone, since the text is the last field and may contain
    // commas.
    if (category.find(',') == std::string::npos && !containsNewline(category) && !containsNewline(text) &&
        (!refuseNonUtf8 || (text::isValidUtf8(text) && text::isValidUtf8(category))))
        return false;
    log.error("📮📮📮 Error: refusing event of category %{public}s: a separator or line break would break its line",
              category);
    return true;
}

}  // namespace qm
