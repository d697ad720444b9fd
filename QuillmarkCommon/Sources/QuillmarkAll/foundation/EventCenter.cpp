/*
 * Turns events into lines of the form "date,category,payload" and back. Logging first refuses an
 * event that would break its line, then hands the writing to the file's write queue and the
 * announcement to the main queue; the two are not ordered against each other, so a delegate may
 * hear of an event before its line is in the file. Reading loads the file afresh, splits it at the
 * same newline characters that logging refuses, and cuts a line at its first two commas.
 */
#include "QuillmarkAll/foundation/EventCenter.h"

#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/os/console/Console.h"
#include "foundation/Calendar.h"
#include "foundation/DataFiles.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <unicode/uchar.h>

#include <ctime>

namespace qm {

namespace {

const oslog::Logger& lok() {
    static const oslog::Logger logger("eu.quillmark.commond", "EventCenter");
    return logger;
}

// The byte length of the newline character starting at i, or 0.
std::size_t newlineAt(std::string_view t, std::size_t i) {
    // Plain char may be signed, and a negative value would never equal 0xC2 or 0xE2.
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == '\n' || c == '\r' || c == 0x0B || c == 0x0C) return 1;
    // NEL is the byte pair C2 85, LS and PS are E2 80 A8 and E2 80 A9. The length tests keep a
    // sequence cut off at the end of the text from being read past it.
    if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x85) return 2;
    if (c == 0xE2 && i + 2 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(t[i + 2]) == 0xA8 || static_cast<unsigned char>(t[i + 2]) == 0xA9))
        return 3;
    return 0;
}

}  // namespace

// The pieces are views into the text, which must outlive them. "a\r\nb" gives "a", "" and "b";
// "a\n" gives just "a", because nothing is left after the last break, and an empty text gives no
// pieces.
std::vector<std::string_view> splitAtNewlines(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const auto n = newlineAt(text, i)) {
            pieces.push_back(text.substr(start, i - start));
            i += n;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

bool containsNewline(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (newlineAt(text, i)) return true;
    return false;
}

bool EventCenterEvent::validate() const {
    int nonEmpty = 0;
    for (auto piece : splitAtNewlines(payload))
        if (!piece.empty()) ++nonEmpty;
    // Empty pieces don't count, so "{}\n" passes here even though log refuses it for its line
    // break.
    if (nonEmpty != 1) return false;
    if (!text::isValidUtf8(category)) return false;
    // u_isalnum leaves out combining marks, so the mask test lets them in: "e" followed by U+0301
    // is accepted. An empty category passes too, as the loop has nothing to reject.
    for (const char32_t scalar : text::scalars(category))
        if (!u_isalnum(UChar32(scalar)) && !(U_GET_GC_MASK(UChar32(scalar)) & U_GC_M_MASK)) return false;
    return true;
}

std::string EventCenterEvent::debugDescription() const {
    std::string when = "?";
    if (const auto t = date.timeT()) {
        std::tm utc{};
        gmtime_r(&*t, &utc);
        char buffer[40];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &utc);
        when = buffer;
    }
    return "Event(date: " + when + ", category: " + category + ", payload:" + payload;
}

EventCenter::EventCenter(std::filesystem::path url)
    : file_(std::move(url), "eu.quillmark.EventCenter"),
      delegates_(MulticastDelegate3<EventCenterDelegate>::make(dispatch::Queue::main())) {}

// A folder that can't be made is logged by ensureDirExists and then shows up as the Lrror from
// opening the file. The constructor is private, which rules out make_shared, and log needs the
// shared ownership for shared_from_this.
std::shared_ptr<EventCenter> EventCenter::make(const std::filesystem::path& baseUrl) {
    (void)ensureDirExists(ns::FileManager::defaultManager(), baseUrl);
    return std::shared_ptr<EventCenter>(new EventCenter(baseUrl / fileName));
}

void EventCenter::log(const Event& event) {
    // UTF-8 is asked for because readAll rejects the file as a whole: a single bad line would hide
    // the other events too.
    if (refusesEventLine(lok(), event.category, event.payload, true)) return;
    // Both blocks hold the center and a copy of the event, so the caller may drop its own before
    // they run.
    file_.writeQueue().async([self = shared_from_this(), event] {
        self->file_.write(self->file_.dateFormatter().string(event.date) + "," + event.category + "," + event.payload +
                          "\n");
    });
    dispatch::Queue::main().async([self = shared_from_this(), event] {
        self->delegates_->invokeDelegates([self, event](EventCenterDelegate& d) { d.eventCenter(*self, event); });
    });
}

// Doesn't wait for queued writes; call waitForWrites first to see events just logged. An
// unreadable file gives the same empty list as an empty one.
std::vector<EventCenter::Event> EventCenter::events(const std::optional<std::string>& category) const {
    const auto text = file_.readAll(lok());
    if (!text) return {};
    std::vector<Event> out;
    for (auto line : splitAtNewlines(*text)) {
        if (line.empty()) continue;
        const auto first = line.find(',');
        // The payload is what follows the second comma and may hold more of them: in
        // `D,cat,{"a":1,"b":2}` the commas at 1 and 5 count, and the payload starts at 6.
        const auto second = first == std::string_view::npos ? first : line.find(',', first + 1);
        if (second == std::string_view::npos) {
            printLine("Invalid log line: \"" + std::string(line) + "\"");
            continue;
        }
        const std::string cat(line.substr(first + 1, second - first - 1));
        // Tested before the date is parsed, so a line of another category with a bad date is
        // passed over without a message.
        if (category && cat != *category) continue;
        const auto date = file_.dateFormatter().date(std::string(line.substr(0, first)));
        if (!date) {
            printLine("Invalid log line: \"" + std::string(line) + "\"");
            continue;
        }
        out.push_back(Event{*date, cat, std::string(line.substr(second + 1))});
    }
    return out;
}

}  // namespace qm
