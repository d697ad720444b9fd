#include "QuillmarkAll/text/StringBitField.h"

#include "foundation/Fatal.h"
#include "text/Normalization.h"

#include <fmt/format.h>

#include <algorithm>

namespace qm {

StringBitField StringBitField::withTrueKeys(const std::vector<std::string>& trueKeys,
                                            const std::vector<std::string>& falseKeys, std::source_location where) {
    StringBitField f;
    for (const auto* list : {&trueKeys, &falseKeys}) {
        for (const auto& key : *list) {
            if (f.map_.contains(key)) qm::fatal("StringBitField: key \"" + key + "\" given twice", where);
            f.keys_.push_back(key);
            f.map_[key] = list == &trueKeys;
        }
    }
    return f;
}

StringBitField::StringBitField(std::string_view text, std::string_view separatedBy) {
    auto add = [&](std::string_view part) {
        const bool off = part.starts_with('!');
        if (off) part.remove_prefix(1);
        keys_.emplace_back(part);
        map_[std::string(part)] = !off;
    };
    if (separatedBy.empty()) {
        add(text);
        return;
    }
    while (true) {
        const auto at = text.find(separatedBy);
        add(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + separatedBy.size());
    }
}

std::set<std::string> StringBitField::trueKeys() const {
    std::set<std::string> out;
    for (const auto& k : keys_)
        if (containsTrue(k)) out.insert(k);
    return out;
}

std::set<std::string> StringBitField::falseKeys() const {
    std::set<std::string> out;
    for (const auto& k : keys_)
        if (!containsTrue(k)) out.insert(k);
    return out;
}

std::string StringBitField::textOf(const std::vector<std::string>& keys, std::string_view separator) const {
    std::string out;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k) out += separator;
        if (!containsTrue(keys[k])) out += '!';
        out += keys[k];
    }
    return out;
}

std::string StringBitField::makeString(std::string_view separator) const { return textOf(keys_, separator); }

std::string StringBitField::makeString_sorted(std::string_view separator) const {
    auto sorted = keys_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return text::canonicalCompare(a, b) < 0;
    });
    return textOf(sorted, separator);
}

bool StringBitField::containsTrue(const std::string& key) const {
    const auto it = map_.find(key);
    return it != map_.end() && it->second;
}

std::optional<bool> StringBitField::get(const std::string& key) const {
    const auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
}

void StringBitField::set(const std::string& key, std::optional<bool> value) {
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
    if (value) map_[key] = *value;
    else map_.erase(key);
}

void StringBitField::checkIndex(std::size_t index, const char* operation, std::source_location where) const {
    if (index >= keys_.size())
        qm::fatal(fmt::format("StringBitField.{}: position {} out of range 0..<{}", operation, index, keys_.size()), where);
}

bool StringBitField::at(std::size_t index, std::source_location where) const {
    checkIndex(index, "subscript", where);
    return containsTrue(keys_[index]);
}

void StringBitField::setAt(std::size_t index, bool value, std::source_location where) {
    checkIndex(index, "subscript", where);
    map_[keys_[index]] = value;
}

void StringBitField::toggle(const std::string& key, std::source_location where) {
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end())
        qm::fatal("StringBitField.toggle: no key \"" + key + "\"", where);
    map_[key] = !containsTrue(key);
}

bool StringBitField::toggle(std::size_t index, std::source_location where) {
    checkIndex(index, "toggle", where);
    const bool now = !containsTrue(keys_[index]);
    map_[keys_[index]] = now;
    return now;
}

std::optional<bool> StringBitField::remove(const std::string& key) {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) return std::nullopt;
    const auto flag = get(key);
    map_.erase(key);
    keys_.erase(it);
    return flag;
}

std::optional<bool> StringBitField::removeAt(std::size_t index, std::source_location where) {
    checkIndex(index, "remove", where);
    const std::string key = keys_[index];
    const auto flag = get(key);
    map_.erase(key);
    keys_.erase(keys_.begin() + std::ptrdiff_t(index));
    return flag;
}

}  // namespace qm
