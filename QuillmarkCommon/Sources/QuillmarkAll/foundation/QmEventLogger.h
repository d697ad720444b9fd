// A named append-only log of simple events: per line the moment of logging, a category
// word and comma-separated text fields. Delegates hear of every event at once on the
// logging thread. Lines that would break the format (a line break anywhere, a comma in
// the category) are refused with an error line; commas inside fields keep splitting them.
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

struct QmEventLoggerEvent {
    ns::Date date;
    std::string category;
    std::vector<std::string> fields;

    std::string description() const;
    bool operator==(const QmEventLoggerEvent& other) const {
        return category == other.category && date == other.date && fields == other.fields;
    }
};

class QmEventLoggerEventConvertible {
public:
    virtual ~QmEventLoggerEventConvertible() = default;
    virtual QmEventLoggerEvent eventLoggerEvent() const = 0;
};

class QmEventLogger;

class QmEventLoggerDelegate {
public:
    virtual ~QmEventLoggerDelegate() = default;
    virtual void eventLogger(QmEventLogger& logger, const QmEventLoggerEvent& didLog) = 0;
};

class QmEventLogger : public std::enable_shared_from_this<QmEventLogger> {
public:
    using Lrror = EventLineFile::Lrror;

    // In the "logs" folder of the private documents; names with "/" or ".." throw cannotCreateFile.
    static std::shared_ptr<QmEventLogger> make(const std::string& name);
    static std::shared_ptr<QmEventLogger> makeInFolder(const std::string& name, const std::filesystem::path& baseUrl);
    // The given file; its folder must exist.
    static std::shared_ptr<QmEventLogger> make(const std::string& name, const std::filesystem::path& logFileUrl);

    // Logs the value's event with the time of this call and tells the delegates; returns the event.
    QmEventLoggerEvent log(const QmEventLoggerEventConvertible& event);
    QmEventLoggerEvent log(const QmEventLoggerEvent& event);
    // One line of an already joined text; false when refused.
    bool log(const std::string& category, const std::string& text, std::optional<ns::Date> date = std::nullopt);
    std::vector<QmEventLoggerEvent> events(const std::string& category) const;

    const std::shared_ptr<MulticastDelegate3<QmEventLoggerDelegate>>& delegates() const { return delegates_; }
    const std::filesystem::path& logFileUrl() const { return file_.url(); }
    void waitForWrites() const { file_.waitForWrites(); }

private:
    explicit QmEventLogger(std::filesystem::path url);

    EventLineFile file_;
    std::shared_ptr<MulticastDelegate3<QmEventLoggerDelegate>> delegates_;
};

}  // namespace qm
