// Developer diagnostics: the marked line for important events, stops for code that must
// not be reached, notices for unfinished code, main-thread checks, object-life lines,
// warnings for missing optional values, and writers into a developer scratch folder.
#pragma once

#include "QuillmarkAll/os/console/ValueDescription.h"
#include "foundation/OSLog.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace qm {

struct QuillmarkCoding {
    QuillmarkCoding() = delete;

    // "📛 IMPORTANT!! 📛 = " and the text.
    static void importantLog(std::string_view text);
    [[noreturn]] static void unexpectedCodeReached(std::string_view text,
                                                   std::source_location where = std::source_location::current());
    static void notYetImplemented(std::optional<std::string_view> text = std::nullopt);
    static void assertMainThread() {}
    // Stops without a message off the main thread.
    static void preconditionMainThread(std::source_location where = std::source_location::current());

    static std::atomic<bool>& lifeLoggingIsEnabled();
    // An object's creation line, or its destruction line when the function is "deinit".
    static void logLife(const void* identity, std::string_view description, std::string_view file,
                        std::string_view function, std::uint64_t line);
    template <typename T>
    static void logLife(const T& object, std::source_location where = std::source_location::current()) {
        logLife(static_cast<const void*>(&object), describeValue(object), where.file_name(), where.function_name(),
                where.line());
    }
    // A plain value's creation line.
    template <typename T>
    static void logLifeValue(const T& value) {
        if (lifeLoggingIsEnabled()) logLifeValueLine(describeValue(value));
    }
    static void logLifeValueLine(std::string_view description);

    // The folder the scratch writers use; without one they write nothing.
    static void setDeveloperTempFolder(std::optional<std::filesystem::path> folder);
    static std::optional<std::filesystem::path> developerTempFolder();

    static const oslog::Logger& lok();
};

struct qassert {
    qassert() = delete;
    static void mainThread() {}
    static void notMainThread() {}
};

// Optional.qmwarn: the value, or an error line; the message is evaluated only when absent.
template <typename T, typename Message>
    requires std::is_invocable_r_v<std::string, Message>
std::optional<T> qmwarn(const std::optional<T>& value, Message&& message,
                        std::source_location where = std::source_location::current()) {
    if (value) return value;
    QuillmarkCoding::lok().error("Optional.forced: %{public}s in %{public}s at %lu", std::string(message()),
                                 where.file_name(), static_cast<unsigned long>(where.line()));
    return std::nullopt;
}

template <typename T>
std::optional<T> qmwarn(const std::optional<T>& value, std::source_location where = std::source_location::current()) {
    if (!value)
        QuillmarkCoding::lok().error("Optional nil in %{public}s at %lu", where.file_name(),
                                     static_cast<unsigned long>(where.line()));
    return value;
}

// String.writeToDeveloperTemp and appendToDeveloperTemp. Names holding "/" or ".." are
// refused with one important line, so a caller's name never leaves the scratch folder.
void writeToDeveloperTemp(std::string_view text, const std::string& fileName);
void appendToDeveloperTemp(std::string_view text, const std::string& fileName);

}  // namespace qm
