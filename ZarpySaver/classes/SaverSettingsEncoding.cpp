// How each kind of settings line keeps its value in the store ("ssld_" + line key, with
// "0", "1", "2" appended for the elements of pairs and triples, "1" and "2" for the two
// ends of a range) and how stored values are read back and checked.
#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "foundation/OSLog.h"
#include "text/LogQuoting.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace saver {

namespace {

using Int = std::int64_t;

// The instance is built on the first call and shared by every later one. C++ guarantees that
// initialising a function-local static happens once, even when threads race to the first call.
const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "SaverSettings");
    return instance;
}

// The bounds the settings panel gives a slider whose line names none.
constexpr Int defaultIntMin = 0;
// These bounds have to stay in step with the panel. If the panel let a slider go further than the
// bounds used here, a value chosen there would be persisted and then rejected at the next enrich,
// and the line's default would take its place.
constexpr Int defaultIntMax = 100;
constexpr double defaultDoubleMin = 0;
constexpr double defaultDoubleMax = 100;

// The one place where the prefix is added. The lines data is keyed without it, so helpers pass the
// bare line key around and convert it just before touching the store or the log; converting twice
// would give a key that nothing reads.
std::string storeKey(const std::string& lineKey) {
    return std::string(SaverSettings::prefix) + lineKey;
}

// Indexes count from 0, so a triple with line key "size" uses "size0", "size1" and "size2". The
// prefix isn't added here: callers pass the result through storeKey, and the checks need the bare
// form for their log lines.
std::string elementKey(const std::string& lineKey, std::size_t index) {
    return lineKey + std::to_string(index);
}

// Expects the bare key, with an element or range suffix if there is one, and adds the prefix
// itself so that the log shows the key as it stands in the store. Callers that report stored text
// quote it first; numbers arrive as plain text.
void logRejected(const std::string& key, const std::string& value, const char* why) {
    logger().error("☢️ Stored value %{public}s under %{public}s %{public}s; the line's default applies", value,
                   storeKey(key), why);
}

// With "{}" fmt writes the shortest text that reads back as the same double, whereas
// std::to_string would cut to six decimals and show 1e-7 as 0.000000. A float is widened on the
// way in, so 0.1f appears as 0.10000000149011612. NaN and infinities are printable too.
std::string doubleText(double value) {
    return fmt::format("{}", value);
}

// An absent value leaves no entry at all, so later lookups can tell "no value" from a zero or an
// empty text. Erasing a key that isn't in the map does nothing, which makes the call harmless for
// a line that has neither a stored value nor a default.
template <typename Map, typename Value>
void setOrRemove(Map& map, const std::string& key, const std::optional<Value>& value) {
    if (value) map[key] = *value;
    else map.erase(key);
}

// Checks one stored value. Returns the value when the line accepts it, else none (and
// logs), so that the caller's fallback applies. A value equal to the line's default is
// always accepted: the line offers it, even when its list was narrowed.
class StoredValueCheck {
public:
    // Keeps a reference, not a copy, so the line must outlive the checker. In enrich both live for
    // one pass of the loop.
    explicit StoredValueCheck(const SettingsLine& line) : line_(line) {}

    // An absent value passes through without a log line, since a setting that was never stored is
    // normal. A line that lists no values accepts any number, because there is nothing to compare
    // with. Past the first test the value is present, so comparing it with an absent default is
    // simply unequal.
    std::optional<Int> popUpInt(const std::string& key, std::optional<Int> stored) const {
        if (!stored || line_.popUpButton_IntBacked_values.empty() || stored == line_.popUpButton_IntBacked_defaultValue)
            return stored;
        for (const auto& element : line_.popUpButton_IntBacked_values)
            if (element.value == *stored) return stored;
        logRejected(key, std::to_string(*stored), "is not offered by the pop-up");
        return std::nullopt;
    }

    std::optional<std::string> popUpString(const std::string& key, std::optional<std::string> stored) const {
        if (!stored || line_.popUpButton_StringBacked_values.empty() ||
            stored == line_.popUpButton_StringBacked_defaultValue)
            return stored;
        for (const auto& element : line_.popUpButton_StringBacked_values)
            if (element.value == *stored) return stored;
        logRejected(key, text::quotedForLog(*stored), "is not offered by the pop-up");
        return std::nullopt;
    }

    std::optional<Int> arrayInt(const std::string& key, std::optional<Int> stored) const {
        if (!stored || line_.intArrayBacked_values.empty() || stored == line_.intArrayBacked_defaultValue) return stored;
        for (const auto& element : line_.intArrayBacked_values)
            if (element.value == *stored) return stored;
        logRejected(key, std::to_string(*stored), "is not a stop of the slider");
        return std::nullopt;
    }

    std::optional<float> arrayFloat(const std::string& key, std::optional<float> stored) const {
        if (!stored) return stored;
        // Tested before the shortcut below, because a line with an empty list would otherwise let
        // NaN or an infinity through to its user.
        if (!std::isfinite(*stored)) {
            logRejected(key, doubleText(*stored), "is not a finite number");
            return std::nullopt;
        }
        if (line_.floatArrayBacked_values.empty() || stored == line_.floatArrayBacked_defaultValue) return stored;
        for (const auto& element : line_.floatArrayBacked_values)
            if (element.value == *stored) return stored;
        logRejected(key, doubleText(*stored), "is not a stop of the slider");
        return std::nullopt;
    }

    std::optional<Int> sliderInt(const std::string& key, std::optional<Int> stored) const {
        // Both defaults are accepted for either end of a range slider, as the same check serves
        // both. With bounds 0 to 50 and defaults 10 and 60, a stored 60 passes here although it
        // lies above the maximum, while 55 is rejected.
        if (!stored || stored == line_.slider_Int_defaultValue || stored == line_.slider_Int_defaultValue2) return stored;
        // Each bound falls back separately: a line that names only a maximum of 20 is checked
        // against 0 to 20, both ends included.
        const Int lo = line_.slider_Int_minValue.value_or(defaultIntMin);
        const Int hi = line_.slider_Int_maxValue.value_or(defaultIntMax);
        if (*stored >= lo && *stored <= hi) return stored;
        logRejected(key, std::to_string(*stored), "lies outside the slider's range");
        return std::nullopt;
    }

    std::optional<double> sliderDouble(const std::string& key, std::optional<double> stored) const {
        if (!stored) return stored;
        // NaN would also fail the range comparison below, but with a misleading reason in the log.
        // An infinity could even pass there if a line named an infinite bound, so both are refused
        // first.
        if (!std::isfinite(*stored)) {
            logRejected(key, doubleText(*stored), "is not a finite number");
            return std::nullopt;
        }
        if (stored == line_.slider_Double_defaultValue || stored == line_.slider_Double_defaultValue2) return stored;
        const double lo = line_.slider_Double_minValue.value_or(defaultDoubleMin);
        const double hi = line_.slider_Double_maxValue.value_or(defaultDoubleMax);
        if (*stored >= lo && *stored <= hi) return stored;
        logRejected(key, doubleText(*stored), "lies outside the slider's range");
        return std::nullopt;
    }

    // The stored codes without empty pieces and, when the line lists its entries, without
    // codes it does not list. An empty text is an empty selection; a selection of which
    // nothing known is left gives none, so the defaults apply.
    std::optional<std::vector<std::string>> multiSelect(const std::string& key,
                                                        const std::optional<std::string>& stored) const {
        // An absent text and an empty one mean different things: absent gives none and so the
        // line's defaults, while an empty text falls through the loop and returns an empty list,
        // which keeps a selection the user cleared.
        if (!stored) return std::nullopt;
        std::vector<std::string> codes;
        std::size_t start = 0;
        // The test is <= so that the piece after the last separator is visited as well. For "a;;b"
        // the pieces start at 0, 2 and 3: "a" is kept, the empty one is skipped because end equals
        // start, "b" ends at the text's size 4, and start becomes 5, which ends the loop. An empty
        // text makes one pass and adds nothing.
        while (start <= stored->size()) {
            const std::size_t end = std::min(stored->find(';', start), stored->size());
            if (end > start) codes.push_back(stored->substr(start, end - start));
            start = end + 1;
        }
        // Without a list of entries there is nothing to check against, so the codes stay as they
        // were stored. An empty selection skips the filter too; otherwise the test for an empty
        // result would turn it into the defaults.
        if (!codes.empty() && !line_.multiSelect_entries.empty()) {
            const auto known = [&](const std::string& code) {
                return std::any_of(line_.multiSelect_entries.begin(), line_.multiSelect_entries.end(),
                                   [&](const auto& entry) { return entry.code() == code; });
            };
            std::vector<std::string> kept;
            // Known codes keep their stored order, and repeats are not merged. A code is moved
            // only after it has been looked up, and the rejected branch still reads it intact for
            // the log.
            for (auto& code : codes) {
                if (known(code)) kept.push_back(std::move(code));
                else logRejected(key, text::quotedForLog(code), "is not an entry of the list");
            }
            // With entries "a" and "b", a stored "a;x" is reduced to "a", but "x;y" leaves
            // nothing. Returning the empty list then would look like a deliberate empty selection,
            // so none is returned instead.
            if (kept.empty()) {
                logger().error("☢️ Nothing known is selected under %{public}s; the line's defaults apply", storeKey(key));
                return std::nullopt;
            }
            codes = std::move(kept);
        }
        return codes;
    }

private:
    const SettingsLine& line_;
};

// Lets a line carry fewer defaults than it has elements: an index past the end gives none, and the
// caller decides what to use.
template <typename Value>
std::optional<Value> element(const std::vector<Value>& values, std::size_t index) {
    if (index < values.size()) return values[index];
    return std::nullopt;
}

// Returns null for a missing key, so callers can tell it from an entry holding zero or an empty
// list. The pointer refers into the map: it shows later assignments to that entry and dangles once
// the entry is erased.
template <typename Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// One end of a range slider; returns whether it was read from the store now.
template <typename Value, typename Read, typename Check>
bool enrichRangeEnd(std::map<std::string, Value>& map, const std::string& key, const std::optional<Value>& fallback,
                    Read read, Check check) {
    // An end the data already holds wins, and the store isn't consulted. The result is false here,
    // and also when the fallback was used, so the repair step knows which ends it may replace.
    if (map.contains(key)) return false;
    const auto stored = check(key, read(storeKey(key)));
    setOrRemove(map, key, stored ? stored : fallback);
    return stored.has_value();
}

// Reversed ends would stop the process in the draws that use them: the ends that came
// from the store now fall back to their defaults.
template <typename Value>
void repairReversedRange(std::map<std::string, Value>& map, const std::string& lineKey, bool lowerRead, bool upperRead,
                         const std::optional<Value>& lowerDefault, const std::optional<Value>& upperDefault) {
    // The same suffixes as in enrich and persist. Unlike pairs, which sit in one vector under the
    // plain line key, the two ends are separate entries in the data map.
    const std::string lowerKey = lineKey + "1";
    const std::string upperKey = lineKey + "2";
    const auto* lower = find(map, lowerKey);
    const auto* upper = find(map, upperKey);
    // Equal ends are a valid range, so only a strictly larger lower end counts. Each end passed
    // its own check alone, and this is the first point where they are compared. With defaults 20
    // and 80, a stored lower end of 90 and no stored upper end gives 90 over 80; the lower end was
    // read, so it returns to 20.
    if (!lower || !upper || !(*lower > *upper) || !(lowerRead || upperRead)) return;
    // The log line has to come before the replacements, because the pointers look straight into
    // the map entries that are about to be overwritten or erased.
    logger().error("☢️ Stored range %{public}s runs from %{public}s down to %{public}s; the line's defaults apply",
                   storeKey(lineKey), fmt::format("{}", *lower), fmt::format("{}", *upper));
    if (lowerRead) setOrRemove(map, lowerKey, lowerDefault);
    if (upperRead) setOrRemove(map, upperKey, upperDefault);
}

}  // namespace

// Each case follows the same steps: leave the line if the data holds its key, read the store,
// check the value, then use it or the fallback. Calling it again on the same data therefore keeps
// edits made in between. Rejected values stay in the store until a persist overwrites them. A new
// line type needs a case here and in persist, with matching suffixes and value types.
void SaverSettings::enrich(SaverSettingsLinesData& data, const std::vector<SettingsLine>& lines) const {
    const auto& d = *defaults_;
    // These two readers take the full store key. They are named so that the range cases can hand
    // them to enrichRangeEnd, which is shared by the integer and double versions.
    const auto readInt = [&](const std::string& key) { return qm::qmIntForKey(d, key); };
    const auto readDouble = [&](const std::string& key) { return qm::qmDoubleForKey(d, key); };

    for (const auto& line : lines) {
        const std::string key = line.key();
        const StoredValueCheck check(line);

        switch (line.type) {
            case SettingsLineType::popUpButton_IntBacked: {
                if (data.int_values.contains(key)) break;
                const auto stored = check.popUpInt(key, readInt(storeKey(key)));
                setOrRemove(data.int_values, key, stored ? stored : line.popUpButton_IntBacked_defaultValue);
                break;
            }
            case SettingsLineType::popUpButton_StringBacked: {
                if (data.string_values.contains(key)) break;
                const auto stored = check.popUpString(key, qm::qmStringForKey(d, storeKey(key)));
                setOrRemove(data.string_values, key, stored ? stored : line.popUpButton_StringBacked_defaultValue);
                break;
            }
            case SettingsLineType::multiSelect: {
                if (data.stringArray_values.contains(key)) break;
                const auto stored = check.multiSelect(key, qm::qmStringForKey(d, storeKey(key)));
                // This entry is written in every case, even with an empty list of defaults,
                // whereas single values without a default stay absent.
                data.stringArray_values[key] = stored ? *stored : line.multiSelect_defaultValues;
                break;
            }
            case SettingsLineType::checkboxBool: {
                if (data.bool_values.contains(key)) break;
                const auto stored = qm::qmBoolForKey(d, storeKey(key));
                setOrRemove(data.bool_values, key, stored ? stored : element(line.checkbox_defaultValues, 0));
                break;
            }
            case SettingsLineType::checkboxBoolPair: {
                if (data.boolArray_values.contains(key)) break;
                std::vector<bool> values;
                for (std::size_t i = 0; i < 2; ++i) {
                    const auto stored = qm::qmBoolForKey(d, storeKey(elementKey(key, i)));
                    // Falls back element by element: the stored flag, then the line's default at
                    // the same index, then false. With defaults {true} and nothing stored, the
                    // result is {true, false}.
                    values.push_back(stored.value_or(element(line.checkbox_defaultValues, i).value_or(false)));
                }
                data.boolArray_values[key] = values;
                break;
            }
            case SettingsLineType::slider_ArrayIntBackedPair: {
                if (data.intArray_values.contains(key)) break;
                std::vector<Int> values;
                for (std::size_t i = 0; i < 2; ++i) {
                    const std::string k = elementKey(key, i);
                    const auto stored = check.arrayInt(k, readInt(storeKey(k)));
                    // Both elements share the line's single default, and 1 stands in when there is
                    // none, so the vector has its full length whatever the store holds. One
                    // rejected element doesn't affect the other.
                    values.push_back(stored.value_or(line.intArrayBacked_defaultValue.value_or(1)));
                }
                data.intArray_values[key] = values;
                break;
            }
            case SettingsLineType::slider_ArrayIntBacked: {
                if (data.int_values.contains(key)) break;
                const auto stored = check.arrayInt(key, readInt(storeKey(key)));
                setOrRemove(data.int_values, key, stored ? stored : line.intArrayBacked_defaultValue);
                break;
            }
            case SettingsLineType::slider_ArrayFloatBacked: {
                if (data.double_values.contains(key)) break;
                // Read as a float, the type in which persist writes it, so that a stop such as 0.1
                // isn't first compared at double precision.
                const auto stored = check.arrayFloat(key, qm::qmFloatForKey(d, storeKey(key)));
                const auto value = stored ? stored : line.floatArrayBacked_defaultValue;
                // The lines data has no float map, so the value is widened to double. That is
                // exact, and persist's narrowing gives the same float back.
                setOrRemove(data.double_values, key, value ? std::optional<double>(*value) : std::nullopt);
                break;
            }
            case SettingsLineType::slider_Int: {
                if (data.int_values.contains(key)) break;
                const auto stored = check.sliderInt(key, readInt(storeKey(key)));
                setOrRemove(data.int_values, key, stored ? stored : line.slider_Int_defaultValue);
                break;
            }
            case SettingsLineType::slider_IntPair:
            case SettingsLineType::slider_IntTriple: {
                if (data.intArray_values.contains(key)) break;
                // The pair and the triple differ only in this count; persist has to use the same
                // numbers, or an element would be written and never read.
                const std::size_t count = line.type == SettingsLineType::slider_IntPair ? 2 : 3;
                std::vector<Int> values;
                for (std::size_t i = 0; i < count; ++i) {
                    const std::string k = elementKey(key, i);
                    const auto stored = check.sliderInt(k, readInt(storeKey(k)));
                    values.push_back(stored.value_or(line.slider_Int_defaultValue.value_or(1)));
                }
                data.intArray_values[key] = values;
                break;
            }
            case SettingsLineType::slider_Double: {
                if (data.double_values.contains(key)) break;
                const auto stored = check.sliderDouble(key, readDouble(storeKey(key)));
                setOrRemove(data.double_values, key, stored ? stored : line.slider_Double_defaultValue);
                break;
            }
            case SettingsLineType::slider_DoublePair: {
                if (data.doubleArray_values.contains(key)) break;
                std::vector<double> values;
                for (std::size_t i = 0; i < 2; ++i) {
                    const std::string k = elementKey(key, i);
                    const auto stored = check.sliderDouble(k, readDouble(storeKey(k)));
                    values.push_back(stored.value_or(line.slider_Double_defaultValue.value_or(1.0)));
                }
                data.doubleArray_values[key] = values;
                break;
            }
            case SettingsLineType::rangeSlider_Int: {
                // The wrapper turns the member function into something enrichRangeEnd can call.
                // Both ends use the same bounds; only their fallbacks differ.
                const auto checkEnd = [&](const std::string& k, std::optional<Int> v) { return check.sliderInt(k, v); };
                const bool lowerRead =
                    enrichRangeEnd(data.int_values, key + "1", line.slider_Int_defaultValue, readInt, checkEnd);
                const bool upperRead =
                    enrichRangeEnd(data.int_values, key + "2", line.slider_Int_defaultValue2, readInt, checkEnd);
                // Runs after both ends have been filled, because a stored end may clash with the
                // other end's default as well as with another stored value.
                repairReversedRange(data.int_values, key, lowerRead, upperRead, line.slider_Int_defaultValue,
                                    line.slider_Int_defaultValue2);
                break;
            }
            case SettingsLineType::rangeSlider_Double: {
                const auto checkEnd = [&](const std::string& k, std::optional<double> v) {
                    return check.sliderDouble(k, v);
                };
                const bool lowerRead =
                    enrichRangeEnd(data.double_values, key + "1", line.slider_Double_defaultValue, readDouble, checkEnd);
                const bool upperRead =
                    enrichRangeEnd(data.double_values, key + "2", line.slider_Double_defaultValue2, readDouble, checkEnd);
                repairReversedRange(data.double_values, key, lowerRead, upperRead, line.slider_Double_defaultValue,
                                    line.slider_Double_defaultValue2);
                break;
            }
            case SettingsLineType::textView:
            case SettingsLineType::textField: {
                if (data.string_values.contains(key)) break;
                const auto stored = qm::qmStringForKey(d, storeKey(key));
                // The two text types share the string map and the reading step and differ only in
                // where the default lives. Stored text is taken as it is, without a check.
                const auto& fallback =
                    line.type == SettingsLineType::textView ? line.textView_DefaultValue : line.textField_DefaultValue;
                setOrRemove(data.string_values, key, stored ? stored : fallback);
                break;
            }
        }
    }
}

// Writes the data as it stands; values are checked on reading, in enrich. Only the keys of the
// given lines are touched. Defaults are written like any other value once enrich has put them into
// the data, so a later change to a line's default doesn't reach a setting persisted this way.
void SaverSettings::persist(const SaverSettingsLinesData& data, const std::vector<SettingsLine>& lines) {
    auto& d = *defaults_;
    // Copies the entry into an optional, with none for a missing key, which is the form the qm
    // setters take to store a value or remove its key.
    const auto entry = [](const auto& map, const std::string& key) {
        using Value = typename std::decay_t<decltype(map)>::mapped_type;
        const auto* value = find(map, key);
        return value ? std::optional<Value>(*value) : std::nullopt;
    };
    // Goes through a fixed count, not the vector's size, so elements that are missing have their
    // keys removed and no old value survives. A triple holding {4, 5} writes elements 0 and 1 and
    // removes 2; a missing vector removes all three. Extra elements are ignored.
    const auto writeElements = [&](const auto* values, const std::string& key, std::size_t count, auto write) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string k = storeKey(elementKey(key, i));
            if (values && i < values->size()) write((*values)[i], k);
            else d.removeObject(k);
        }
    };

    for (const auto& line : lines) {
        const std::string key = line.key();
        switch (line.type) {
            case SettingsLineType::popUpButton_IntBacked:
            case SettingsLineType::slider_ArrayIntBacked:
            case SettingsLineType::slider_Int:
                qm::qmSetInt(d, entry(data.int_values, key), storeKey(key));
                break;
            case SettingsLineType::popUpButton_StringBacked:
            case SettingsLineType::textView:
            case SettingsLineType::textField:
                qm::qmSetString(d, entry(data.string_values, key), storeKey(key));
                break;
            case SettingsLineType::multiSelect: {
                const auto* codes = find(data.stringArray_values, key);
                std::optional<std::string> joined;
                // Keeps an empty selection apart from a missing entry: {} is stored as an empty
                // text and reads back as empty, {"a", "b"} becomes "a;b", and no entry removes the
                // key, so that the defaults apply next time.
                if (codes) {
                    joined.emplace();
                    for (std::size_t i = 0; i < codes->size(); ++i) {
                        if (i > 0) *joined += ";";
                        *joined += (*codes)[i];
                    }
                }
                qm::qmSetString(d, joined, storeKey(key));
                break;
            }
            case SettingsLineType::checkboxBool:
                qm::qmSetBool(d, entry(data.bool_values, key), storeKey(key));
                break;
            case SettingsLineType::checkboxBoolPair:
                writeElements(find(data.boolArray_values, key), key, 2,
                              [&](bool v, const std::string& k) { qm::qmSetBool(d, v, k); });
                break;
            case SettingsLineType::slider_ArrayIntBackedPair:
            case SettingsLineType::slider_IntPair:
            case SettingsLineType::slider_IntTriple:
                writeElements(find(data.intArray_values, key), key, line.type == SettingsLineType::slider_IntTriple ? 3 : 2,
                              [&](Int v, const std::string& k) { qm::qmSetInt(d, v, k); });
                break;
            case SettingsLineType::slider_ArrayFloatBacked: {
                const auto value = entry(data.double_values, key);
                qm::qmSetFloat(d, value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt, storeKey(key));
                break;
            }
            case SettingsLineType::slider_Double:
                qm::qmSetDouble(d, entry(data.double_values, key), storeKey(key));
                break;
            case SettingsLineType::slider_DoublePair:
                writeElements(find(data.doubleArray_values, key), key, 2,
                              [&](double v, const std::string& k) { qm::qmSetDouble(d, v, k); });
                break;
            case SettingsLineType::rangeSlider_Int:
                // The suffix is part of both the data key and the store key here, so each end is
                // stored or removed by itself.
                qm::qmSetInt(d, entry(data.int_values, key + "1"), storeKey(key + "1"));
                qm::qmSetInt(d, entry(data.int_values, key + "2"), storeKey(key + "2"));
                break;
            case SettingsLineType::rangeSlider_Double:
                qm::qmSetDouble(d, entry(data.double_values, key + "1"), storeKey(key + "1"));
                qm::qmSetDouble(d, entry(data.double_values, key + "2"), storeKey(key + "2"));
                break;
        }
    }
    // Placed after the loop so that a whole panel of settings costs one synchronization instead of
    // one for each line.
    d.synchronize();
}

}  // namespace saver
