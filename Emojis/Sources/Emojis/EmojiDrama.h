// Dramas: short scripted scenes for the grid drama mode, a list of actors (an emoji,
// a set of alternative emoji, or a movement command) played one step at a time at a
// fixed speed. One drama per JSON file; the actors are written as one text.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiUtilizer.h"

#include <nlohmann/json.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace emojis {

class EmojiDramaCode {
public:
    EmojiDramaCode() = default;
    explicit EmojiDramaCode(std::string value) : value_(std::move(value)) {}

    const std::string& value() const { return value_; }
    std::string description() const { return value_; }

    friend bool operator==(const EmojiDramaCode& a, const EmojiDramaCode& b);
    friend std::strong_ordering operator<=>(const EmojiDramaCode& a, const EmojiDramaCode& b);

private:
    std::string value_;
};

class EmojiDrama : public EmojiUtilizer {
public:
    // Ticks per step, on the base of 60 ticks a second.
    enum class Speed : std::int64_t {
        every10 = 600,
        every5 = 300,
        every2 = 120,
        every1 = 60,
        everyHalf = 30,
        everyQuarter = 15,
        every5Ticks = 5,
        every2Ticks = 2,
        everyTick = 1,
    };
    static std::optional<Speed> speedFromRawValue(std::int64_t rawValue);
    // The case name in any letter case ("EVERY10" is every10).
    static std::optional<Speed> speedFrom(std::string_view name);
    static std::string caseName(Speed speed);

    enum class Command {
        wait,
        moveLeft,
        moveRight,
        moveUp,
        moveDown,
        moveToRandomDirection_Keeping,
        moveClockwise,
        moveCounterClockwise,
    };
    static std::optional<Command> commandFromRawValue(std::string_view rawValue);
    // One of the accepted single-character texts, matched exactly ("_", "w", "←", "l", ...).
    static std::optional<Command> commandFrom(std::string_view text);
    static std::string rawValue(Command command);
    // The character the actor text is written with ("w", "←", "→", "↑", "↓", "x", "↻", "↺").
    static std::string writtenCharacter(Command command);

    class Actor {
    public:
        enum class Kind { emojiActor, emojiActors, commandActor };

        static Actor emojiActor(Emoji emoji) { return Actor(std::move(emoji)); }
        static Actor emojiActors(std::vector<Emoji> alternatives) { return Actor(std::move(alternatives)); }
        static Actor commandActor(Command command) { return Actor(command); }

        Kind kind() const { return Kind(payload_.index()); }
        // The payloads; each stops the process when asked of another kind.
        const Emoji& emoji() const;
        const std::vector<Emoji>& emojis() const;
        Command command() const;

        // "😀", "[😃|😄]" or the command's written character.
        std::string string() const;

        // The actors of an actor text, split at every comma, nothing trimmed.
        static std::vector<Actor> parseActors(std::string_view text);

        friend bool operator==(const Actor&, const Actor&) = default;

    private:
        explicit Actor(Emoji emoji) : payload_(std::move(emoji)) {}
        explicit Actor(std::vector<Emoji> emojis) : payload_(std::move(emojis)) {}
        explicit Actor(Command command) : payload_(command) {}
        std::variant<Emoji, std::vector<Emoji>, Command> payload_;
    };

    // The actor text is parsed as it is; a text without a comma, which no file may hold,
    // gives a single actor.
    EmojiDrama(EmojiDramaCode code, std::string_view string, Speed speed,
               std::optional<std::int64_t> averageNumberOfRepetitions = std::nullopt, double spanFactor = 1.0,
               bool finishWhenMovedOffOfScreen = false, bool randomizeActors = false, bool randomizeSkinTones = false);

    const EmojiDramaCode& code() const { return code_; }
    void setCode(EmojiDramaCode code) { code_ = std::move(code); }
    const std::vector<Actor>& actors() const { return actors_; }
    void setActors(std::vector<Actor> actors) { actors_ = std::move(actors); }
    Speed speed() const { return speed_; }
    void setSpeed(Speed speed) { speed_ = speed; }
    const std::optional<std::int64_t>& averageNumberOfRepetitions() const { return averageNumberOfRepetitions_; }
    void setAverageNumberOfRepetitions(std::optional<std::int64_t> n) { averageNumberOfRepetitions_ = n; }
    double spanFactor() const { return spanFactor_; }
    void setSpanFactor(double f) { spanFactor_ = f; }
    bool finishWhenMovedOffOfScreen() const { return finishWhenMovedOffOfScreen_; }
    void setFinishWhenMovedOffOfScreen(bool v) { finishWhenMovedOffOfScreen_ = v; }
    bool randomizeActors() const { return randomizeActors_; }
    void setRandomizeActors(bool v) { randomizeActors_ = v; }
    bool randomizeSkinTones() const { return randomizeSkinTones_; }
    void setRandomizeSkinTones(bool v) { randomizeSkinTones_ = v; }

    std::int64_t durationPerEmojiInTicks() const { return std::int64_t(speed_); }
    std::int64_t count() const { return std::int64_t(actors_.size()); }
    // Emoji actors and alternatives actors; commands are not counted.
    std::int64_t countEmojiActors() const;
    // Every alternatives actor replaced by one of its emoji, drawn anew on every call.
    EmojiDrama singularized() const;

    // "Drama thunder"
    std::string info() const { return "Drama " + code_.value(); }
    std::string description() const;

    bool utilizer_doesSkintonize() const override { return randomizeSkinTones_; }
    EmojiSet utilizer_gatherAll_rawUnskintonized() const override;

    // Throws ns::DecodingError when "code", "actors" or "speed" is missing, a value has
    // the wrong JSON type, the speed is none of the nine, or the actor text has no comma.
    static EmojiDrama fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;

    friend bool operator==(const EmojiDrama& a, const EmojiDrama& b) { return a.code_ == b.code_; }

private:
    EmojiDramaCode code_;
    std::vector<Actor> actors_;
    Speed speed_;
    std::optional<std::int64_t> averageNumberOfRepetitions_;
    double spanFactor_;
    bool finishWhenMovedOffOfScreen_;
    bool randomizeActors_;
    bool randomizeSkinTones_;
};

}  // namespace emojis

template <>
struct std::hash<emojis::EmojiDramaCode> {
    std::size_t operator()(const emojis::EmojiDramaCode& c) const noexcept;
};
template <>
struct std::hash<emojis::EmojiDrama> {
    std::size_t operator()(const emojis::EmojiDrama& d) const noexcept { return std::hash<emojis::EmojiDramaCode>{}(d.code()); }
};
