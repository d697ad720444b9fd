/*
 * Holds the text side of dramas: two constant tables tie speeds and commands to their names and
 * characters, and the actor text is parsed into typed actors and written back. fromJson validates
 * the members of a file, then hands the actor text to the constructor, which runs it through
 * Actor::parseActors; toJson goes the other way by joining Actor::string() with commas. Changing a
 * text in the tables therefore changes both what is read and what is written. Codes are compared
 * and hashed by canonical equivalence, so the operators at the top and the hash at the end have to
 * stay in agreement.
 */
#include "Emojis/EmojiDrama.h"

#include "Emojis/detail/RecordJson.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"
#include "text/Normalization.h"

#include <array>
#include <utility>

namespace emojis {

// Codes that differ only in composition are equal: "é" as U+00E9 matches "e" followed by U+0301.
bool operator==(const EmojiDramaCode& a, const EmojiDramaCode& b) { return text::CanonicalEqual{}(a.value_, b.value_); }

std::strong_ordering operator<=>(const EmojiDramaCode& a, const EmojiDramaCode& b) {
    // Equality is settled first because the last line knows only less or greater; without this,
    // equal codes would come out as greater.
    if (a == b) return std::strong_ordering::equal;
    return text::CanonicalLess{}(a.value_, b.value_) ? std::strong_ordering::less : std::strong_ordering::greater;
}

namespace {

using Speed = EmojiDrama::Speed;
using Command = EmojiDrama::Command;

// The names are the file format as well as the lookup keys, so renaming one makes existing files
// unreadable. Each enumerator needs a row, or caseName stops the process for it.
constexpr std::array<std::pair<Speed, const char*>, 9> speeds = {{
    {Speed::every10, "every10"},
    {Speed::every5, "every5"},
    {Speed::every2, "every2"},
    {Speed::every1, "every1"},
    {Speed::everyHalf, "everyHalf"},
    {Speed::everyQuarter, "everyQuarter"},
    {Speed::every5Ticks, "every5Ticks"},
    {Speed::every2Ticks, "every2Ticks"},
    {Speed::everyTick, "everyTick"},
}};

// The written text is what goes into files, while the alternative is accepted on reading only: "l"
// is read as moveLeft and written back as "←".
struct CommandTexts {
    Command command;
    const char* rawValue;
    const char* written;
    const char* alternative;  // empty when the command has one text only
};

// No text may appear in two rows, because commandFrom returns the first match. An actor piece
// equal to one of these texts becomes a command and can never be an emoji actor.
constexpr std::array<CommandTexts, 8> commands = {{
    {Command::wait, "wait", "w", "_"},
    {Command::moveLeft, "moveLeft", "\u2190", "l"},
    {Command::moveRight, "moveRight", "\u2192", "r"},
    {Command::moveUp, "moveUp", "\u2191", "u"},
    {Command::moveDown, "moveDown", "\u2193", "d"},
    {Command::moveToRandomDirection_Keeping, "moveToRandomDirection_Keeping", "x", ""},
    {Command::moveClockwise, "moveClockwise", "\u21BB", ""},
    {Command::moveCounterClockwise, "moveCounterClockwise", "\u21BA", ""},
}};

const CommandTexts& textsOf(Command command) {
    for (const auto& c : commands)
        if (c.command == command) return c;
    qm::fatal("unknown drama command");
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty piece. The pieces are views into the text, which has to outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

std::optional<Speed> EmojiDrama::speedFromRawValue(std::int64_t rawValue) {
    // Searching the table instead of casting keeps out numbers that have no enumerator: 60 gives
    // every1, 61 gives nothing.
    for (const auto& [speed, name] : speeds)
        if (std::int64_t(speed) == rawValue) return speed;
    return std::nullopt;
}

std::optional<Speed> EmojiDrama::speedFrom(std::string_view name) {
    // Both sides are lower-cased because the case names hold capitals themselves; "EVERYHALF" and
    // "everyHalf" meet at "everyhalf".
    const std::string lower = text::lowercased(name);
    for (const auto& [speed, caseName] : speeds)
        if (text::lowercased(caseName) == lower) return speed;
    return std::nullopt;
}

std::string EmojiDrama::caseName(Speed speed) {
    for (const auto& [s, name] : speeds)
        if (s == speed) return name;
    qm::fatal("unknown drama speed");
}

std::optional<Command> EmojiDrama::commandFromRawValue(std::string_view rawValue) {
    for (const auto& c : commands)
        if (rawValue == c.rawValue) return c.command;
    return std::nullopt;
}

std::optional<Command> EmojiDrama::commandFrom(std::string_view text) {
    // The check for a non-empty alternative matters for empty input: without it an empty piece
    // would equal the "" of moveToRandomDirection_Keeping and turn into that command.
    for (const auto& c : commands)
        if (text == c.written || (*c.alternative && text == c.alternative)) return c.command;
    return std::nullopt;
}

std::string EmojiDrama::rawValue(Command command) { return textsOf(command).rawValue; }
std::string EmojiDrama::writtenCharacter(Command command) { return textsOf(command).written; }

const Emoji& EmojiDrama::Actor::emoji() const {
    if (const auto* e = std::get_if<Emoji>(&payload_)) return *e;
    qm::fatal("actor is not an emoji actor");
}

const std::vector<Emoji>& EmojiDrama::Actor::emojis() const {
    if (const auto* e = std::get_if<std::vector<Emoji>>(&payload_)) return *e;
    qm::fatal("actor is not an alternatives actor");
}

Command EmojiDrama::Actor::command() const {
    if (const auto* c = std::get_if<Command>(&payload_)) return *c;
    qm::fatal("actor is not a command actor");
}

// The counterpart of parseActors for one actor. Alternatives are joined with "|" inside brackets,
// and an empty list gives "[]".
std::string EmojiDrama::Actor::string() const {
    switch (kind()) {
        case Kind::emojiActor: return emoji().string();
        case Kind::emojiActors: {
            std::string text = "[";
            const auto& list = emojis();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i) text += "|";
                text += list[i].string();
            }
            return text + "]";
        }
        // Leaves the switch for the return below, which serves commands alone.
        case Kind::commandActor: break;
    }
    return writtenCharacter(command());
}

// The comma split comes first, so brackets do not protect a comma: "[a,b]" falls apart into "[a"
// and "b]", two emoji actors. "[😃|😄],w" gives an alternatives actor with two emoji, then the wait
// command.
std::vector<EmojiDrama::Actor> EmojiDrama::Actor::parseActors(std::string_view text) {
    std::vector<Actor> actors;
    for (const auto piece : split(text, ',')) {
        // The size test has to come first: front() and back() must not be called on an empty
        // piece, and the subtraction of 2 below must not wrap.
        if (piece.size() >= 2 && piece.front() == '[' && piece.back() == ']') {
            std::vector<Emoji> alternatives;
            // For "[]" the inner text is empty and split still returns one piece, so the list gets
            // one element made from empty text instead of staying empty.
            for (const auto part : split(piece.substr(1, piece.size() - 2), '|')) alternatives.emplace_back(part);
            actors.push_back(emojiActors(std::move(alternatives)));
        } else if (const auto command = commandFrom(piece)) {
            actors.push_back(commandActor(*command));
        } else {
            // Whatever is neither bracketed nor a command ends up here, including the empty piece
            // between two commas and " w" with its leading space; nothing is checked at this
            // point.
            actors.push_back(emojiActor(Emoji(piece)));
        }
    }
    return actors;
}

// Takes the values as they come. The comma rule for files is enforced in fromJson, and the lower
// bound of the repetitions in the EmojiDramaManager constructor.
EmojiDrama::EmojiDrama(EmojiDramaCode code, std::string_view string, Speed speed,
                       std::optional<std::int64_t> averageNumberOfRepetitions, double spanFactor,
                       bool finishWhenMovedOffOfScreen, bool randomizeActors, bool randomizeSkinTones)
    : code_(std::move(code)),
      actors_(Actor::parseActors(string)),
      speed_(speed),
      averageNumberOfRepetitions_(averageNumberOfRepetitions),
      spanFactor_(spanFactor),
      finishWhenMovedOffOfScreen_(finishWhenMovedOffOfScreen),
      randomizeActors_(randomizeActors),
      randomizeSkinTones_(randomizeSkinTones) {}

// An alternatives actor counts once, however many emoji it offers: "😀,[😃|😄],w" gives 2.
std::int64_t EmojiDrama::countEmojiActors() const {
    std::int64_t n = 0;
    for (const auto& actor : actors_)
        if (actor.kind() != Actor::Kind::commandActor) ++n;
    return n;
}

// Works on a copy, so the drama keeps its alternatives for the next draw. Actors are replaced in
// place, which leaves their number and order unchanged.
EmojiDrama EmojiDrama::singularized() const {
    EmojiDrama copy = *this;
    for (auto& actor : copy.actors_) {
        // An empty set of alternatives cannot come from a file; it stays as it is.
        if (actor.kind() != Actor::Kind::emojiActors) continue;
        // emojiActor takes its emoji by value, so the new actor owns it before the assignment
        // destroys the list it was drawn from.
        if (const auto chosen = qm::randomElement(actor.emojis())) actor = Actor::emojiActor(*chosen);
    }
    return copy;
}

// Takes in all the alternatives, not one drawn emoji, so whatever singularized() picks is covered.
// Commands add nothing.
EmojiSet EmojiDrama::utilizer_gatherAll_rawUnskintonized() const {
    EmojiSet set;
    for (const auto& actor : actors_) {
        if (actor.kind() == Actor::Kind::emojiActor) set.insert(actor.emoji());
        else if (actor.kind() == Actor::Kind::emojiActors) set.insert(actor.emojis().begin(), actor.emojis().end());
    }
    return set;
}

std::string EmojiDrama::description() const {
    std::string text = "EmojiDrama(code=" + code_.value() + ", emojis=";
    bool first = true;
    for (const auto& emoji : utilizer_gatherAll()) {
        if (!first) text += ", ";
        first = false;
        text += emoji.string();
    }
    return text + ")";
}

EmojiDrama EmojiDrama::fromJson(const nlohmann::json& json) {
    using namespace detail;
    const std::string actors = stringMember(requiredMember(json, "actors"), "actors");
    const std::string code = stringMember(requiredMember(json, "code"), "code");
    const std::string speedName = stringMember(requiredMember(json, "speed"), "speed");
    const auto speed = speedFrom(speedName);
    // The lookup ignores letter case, but the message quotes the name as the file has it.
    if (!speed)
        throw ns::DecodingError(ns::DecodingError::Case::dataCorrupted, "Cannot initialize Speed from invalid String value " + speedName);
    // Has to be tested here, since the constructor would accept such a text and make a single
    // actor of it.
    if (actors.find(',') == std::string::npos)
        throw ns::DecodingError(ns::DecodingError::Case::dataCorrupted, "The actor text holds no comma: " + actors);
    std::optional<std::int64_t> repetitions;
    if (const auto* v = optionalMember(json, "averageNumberOfRepetitions"))
        repetitions = integerMember(*v, "averageNumberOfRepetitions");
    double spanFactor = 1.0;
    if (const auto* v = optionalMember(json, "spanFactor")) spanFactor = numberMember(*v, "spanFactor");
    // An absent flag reads as false, matching toJson, which writes flags only when they are true.
    const auto flag = [&](const char* key) {
        const auto* v = optionalMember(json, key);
        return v ? boolMember(*v, key) : false;
    };
    return EmojiDrama(EmojiDramaCode(code), actors, *speed, repetitions, spanFactor, flag("finishWhenMovedOffOfScreen"),
                      flag("randomizeActors"), flag("randomizeSkinTones"));
}

// Members at their default are left out, and fromJson fills in the same values. A plain drama thus
// has just "code", "actors" and "speed".
nlohmann::json EmojiDrama::toJson() const {
    std::string actors;
    for (std::size_t i = 0; i < actors_.size(); ++i) {
        if (i) actors += ",";
        actors += actors_[i].string();
    }
    nlohmann::json json = {{"code", code_.value()}, {"actors", actors}, {"speed", caseName(speed_)}};
    if (averageNumberOfRepetitions_) json["averageNumberOfRepetitions"] = *averageNumberOfRepetitions_;
    // The exact comparison is sound because fromJson's default is the same literal, and 1.0 has an
    // exact double representation.
    if (spanFactor_ != 1.0) json["spanFactor"] = spanFactor_;
    if (finishWhenMovedOffOfScreen_) json["finishWhenMovedOffOfScreen"] = true;
    if (randomizeActors_) json["randomizeActors"] = true;
    if (randomizeSkinTones_) json["randomizeSkinTones"] = true;
    return json;
}

}  // namespace emojis

// Codes that compare equal must hash equal, or unordered containers would miss them; hashing the
// raw bytes would break that. The hash of EmojiDrama also goes through here.
std::size_t std::hash<emojis::EmojiDramaCode>::operator()(const emojis::EmojiDramaCode& c) const noexcept {
    return text::CanonicalHash{}(c.value());
}
