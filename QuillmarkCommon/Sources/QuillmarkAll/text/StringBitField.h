// Ordered named flags with a one-line text form: keys joined by a separator, a false key
// written with a leading "!" ("a•!b•c"). Keys keep the order of parsing or of first
// assignment; a key parsed twice is listed twice with one flag. A listed key left without
// a flag (by writing none) counts as false in the text forms and the toggles.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class StringBitField {
public:
    StringBitField() = default;
    // init(trueKeys:falseKeys:): every key may appear once in both lists together; a
    // repeated key stops the process.
    static StringBitField withTrueKeys(const std::vector<std::string>& trueKeys, const std::vector<std::string>& falseKeys,
                                       std::source_location where = std::source_location::current());
    // Splits at every separator, keeping empty parts ("" is one empty key, true).
    StringBitField(std::string_view text, std::string_view separatedBy);

    const std::vector<std::string>& keys() const { return keys_; }
    const std::map<std::string, bool>& map() const { return map_; }
    std::size_t count() const { return keys_.size(); }
    std::set<std::string> trueKeys() const;
    std::set<std::string> falseKeys() const;

    std::string makeString(std::string_view separator) const;
    // Keys sorted by their scalars (canonically equivalent ones equal), stably.
    std::string makeString_sorted(std::string_view separator) const;

    bool hasKey(const std::string& key) const { return map_.contains(key); }
    bool containsTrue(const std::string& key) const;
    bool keyForced(const std::string& key) const { return containsTrue(key); }
    std::optional<bool> get(const std::string& key) const;
    // Lists the key when it is new; none removes its flag (the key stays listed).
    void set(const std::string& key, std::optional<bool> value);
    // By position; a position out of range stops the process.
    bool at(std::size_t index, std::source_location where = std::source_location::current()) const;
    void setAt(std::size_t index, bool value, std::source_location where = std::source_location::current());
    void toggle(const std::string& key, std::source_location where = std::source_location::current());
    bool toggle(std::size_t index, std::source_location where = std::source_location::current());
    std::optional<bool> remove(const std::string& key);
    std::optional<bool> removeAt(std::size_t index, std::source_location where = std::source_location::current());

    bool operator==(const StringBitField&) const = default;

private:
    std::string textOf(const std::vector<std::string>& keys, std::string_view separator) const;
    void checkIndex(std::size_t index, const char* operation, std::source_location where) const;

    std::vector<std::string> keys_;
    std::map<std::string, bool> map_;
};

}  // namespace qm
