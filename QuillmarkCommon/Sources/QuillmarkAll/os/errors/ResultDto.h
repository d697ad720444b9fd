// A result record: a result code and an optional message. The status-code error carries
// one; its JSON form belongs with the foundation's coding helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

struct ResultDto {
    std::int64_t rc = 0;
    std::optional<std::string> message;

    // "ResultDto(" + rc + ", " + message or "no message" + ")".
    std::string description() const {
        return "ResultDto(" + std::to_string(rc) + ", " + (message ? *message : std::string("no message")) + ")";
    }
    bool operator==(const ResultDto&) const = default;
};

}  // namespace qm
