// A result record: a result code (0 for success, -1 for a failed flag) and an optional
// message. The status-code error carries one. JSON: {"rc": n, "message": text}, the
// message written only when there is one and read as none when missing or null.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

struct ResultDto {
    std::int64_t rc = 0;
    std::optional<std::string> message;

    ResultDto() = default;
    explicit ResultDto(std::int64_t rc_, std::optional<std::string> message_ = std::nullopt)
        : rc(rc_), message(std::move(message_)) {}
    // init(rc2:message:) and from(_:message:): 0 for true, -1 for false.
    static ResultDto rc2(bool succeeded, std::optional<std::string> message = std::nullopt) {
        return ResultDto(succeeded ? 0 : -1, std::move(message));
    }
    static ResultDto from(bool succeeded, std::optional<std::string> message = std::nullopt) {
        return rc2(succeeded, std::move(message));
    }
    static ResultDto success(std::optional<std::string> message = std::nullopt) { return ResultDto(0, std::move(message)); }
    static ResultDto error(std::int64_t rc, std::string message) { return ResultDto(rc, std::move(message)); }

    nlohmann::json toJson() const;
    // "rc" is required and must be an integer; throws ns::DecodingError otherwise.
    static ResultDto fromJson(const nlohmann::json& json);

    // "ResultDto(" + rc + ", " + message or "no message" + ")".
    std::string description() const {
        return "ResultDto(" + std::to_string(rc) + ", " + (message ? *message : std::string("no message")) + ")";
    }
    bool operator==(const ResultDto&) const = default;
};

}  // namespace qm
