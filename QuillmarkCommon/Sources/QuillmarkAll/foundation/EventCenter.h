// An append-only file of events ("BrookvaneServer.bvevents"): one line per event of
// date, category and JSON payload, read back whole or by category; every logged event
// is also announced to the delegates on the main thread. Events that would break the
// line format (a comma or line break in the category, a line break or bytes that are
// not UTF-8 in the payload) are refused with an error line, unwritten and unannounced.
#pragma once

#include "QuillmarkAll/foundation/EventLineFile.h"
#include "QuillmarkAll/os/delegates/MulticastDelegate.h"
#include "foundation/Date.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class EventCenter;

class EventCenterDelegate {
public:
    virtual ~EventCenterDelegate() = default;
    virtual void eventCenter(EventCenter& center, const struct EventCenterEvent& didLog) = 0;
};

struct EventCenterEvent {
    ns::Date date;
    std::string category;
    std::string payload;  // UTF-8 JSON text

    const std::string& payloadAsJsonString() const { return payload; }
    // A category of letters, marks and digits only, and exactly one non-empty payload line.
    bool validate() const;
    std::string debugDescription() const;
    bool operator==(const EventCenterEvent& other) const {
        return date == other.date && category == other.category && payload == other.payload;
    }
};

// Whether the text holds a character that ends a line: LF, VT, FF, CR, NEL, LS or PS.
bool containsNewline(std::string_view text);
// The pieces between newline characters; each one ends a piece, so CR LF leaves an empty one.
std::vector<std::string_view> splitAtNewlines(std::string_view text);

class EventCenter : public std::enable_shared_from_this<EventCenter> {
public:
    using Event = EventCenterEvent;

    using Lrror = EventLineFile::Lrror;

    static constexpr const char* fileName = "BrookvaneServer.bvevents";

    // Opens or creates the event file in the folder; throws Lrror.
    static std::shared_ptr<EventCenter> make(const std::filesystem::path& baseUrl);

    // Returns at once: the line is written on the write queue, the delegates are told on
    // the main thread. Refused events only leave an error line.
    void log(const Event& event);
    // Every valid event of the file in file order, or those of the category.
    std::vector<Event> events(const std::optional<std::string>& category = std::nullopt) const;

    const std::shared_ptr<MulticastDelegate3<EventCenterDelegate>>& delegates() const { return delegates_; }
    const std::filesystem::path& logFileUrl() const { return file_.url(); }
    // Returns once every write scheduled before the call is in the file.
    void waitForWrites() const { file_.waitForWrites(); }

private:
    explicit EventCenter(std::filesystem::path url);

    EventLineFile file_;
    std::shared_ptr<MulticastDelegate3<EventCenterDelegate>> delegates_;
};

}  // namespace qm
