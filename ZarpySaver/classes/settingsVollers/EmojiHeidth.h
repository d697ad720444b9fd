// The seven emoji tile heights that modes and the common settings lines offer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace saver {

class EmojiHeidth {
public:
    // Each case is its height in pixels.
    enum Value : std::int64_t {
        tiny = 40,
        smaller = 60,
        small = 80,
        medium = 100,
        original = 160,
        large = 200,
        huge = 240,
    };

    constexpr EmojiHeidth(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    constexpr std::int64_t heidth() const { return static_cast<std::int64_t>(value_); }
    std::string description() const;

    static constexpr std::array<Value, 7> allCases{tiny, smaller, small, medium, original, large, huge};

    // The first case at least as high as the given height; huge above 240. Never absent.
    static std::optional<EmojiHeidth> from(std::int64_t heidth);
    // Absent for no text, an empty text or one that is not a decimal integer (one
    // optional sign, digits only, within 64 bits); otherwise from(heidth).
    static std::optional<EmojiHeidth> from(const std::optional<std::string>& text);

private:
    Value value_;
};

}  // namespace saver

template <>
struct std::hash<saver::EmojiHeidth> {
    std::size_t operator()(saver::EmojiHeidth h) const noexcept { return std::hash<std::int64_t>{}(h.heidth()); }
};
