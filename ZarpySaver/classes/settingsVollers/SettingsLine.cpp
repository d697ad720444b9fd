/*
 * Gives settings lines and their parts a text form for the log and runs the builder that fills a
 * new line. A line's description gathers name=value parts from the fields that hold something;
 * list fields ask each entry for its own description, which in turn goes through the valueText
 * overloads. Nothing here checks a line or changes it after construction, and the texts are for
 * reading, not for parsing back: titles and values go in without escaping.
 */
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

#include "QuillmarkAll/text/TextForm.h"

#include <fmt/format.h>

namespace saver {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added without a name. The return after it catches a value that matches no enumerator,
// such as one cast from a number.
const char* settingsLineTypeName(SettingsLineType type) {
    switch (type) {
        case SettingsLineType::popUpButton_IntBacked: return "popUpButton_IntBacked";
        case SettingsLineType::popUpButton_StringBacked: return "popUpButton_StringBacked";
        case SettingsLineType::multiSelect: return "multiSelect";
        case SettingsLineType::checkboxBool: return "checkboxBool";
        case SettingsLineType::checkboxBoolPair: return "checkboxBoolPair";
        case SettingsLineType::slider_ArrayIntBackedPair: return "slider_ArrayIntBackedPair";
        case SettingsLineType::slider_ArrayIntBacked: return "slider_ArrayIntBacked";
        case SettingsLineType::slider_ArrayFloatBacked: return "slider_ArrayFloatBacked";
        case SettingsLineType::slider_Int: return "slider_Int";
        case SettingsLineType::slider_IntPair: return "slider_IntPair";
        case SettingsLineType::slider_IntTriple: return "slider_IntTriple";
        case SettingsLineType::slider_Double: return "slider_Double";
        case SettingsLineType::slider_DoublePair: return "slider_DoublePair";
        case SettingsLineType::rangeSlider_Int: return "rangeSlider_Int";
        case SettingsLineType::rangeSlider_Double: return "rangeSlider_Double";
        case SettingsLineType::textView: return "textView";
        case SettingsLineType::textField: return "textField";
    }
    return "unknown";
}

namespace detail {

std::string valueText(Int value) {
    return std::to_string(value);
}

// Keeps a float recognisable as one beside the integer overload.
std::string valueText(float value) {
    // The float's own shortest form: widened to double it would print its binary tail.
    std::string s = fmt::format("{}", value);
    // Text without a point, an exponent or the n of nan and inf is a bare whole number and gets a
    // tail: "3" becomes "3.0", while "0.5", "1e+20" and "inf" stay as they are.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Lets the element templates call valueText for string values just as they do for numbers.
std::string valueText(const std::string& value) {
    return value;
}

}  // namespace detail

namespace {

// The separator depends on the text gathered so far, so it relies on descriptions that are not
// empty. Works for any container whose items have description().
template <typename Items>
std::string joinedDescriptions(const Items& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item.description();
    }
    return out;
}

// Goes by index rather than by the text so far, so an empty first entry keeps its place: {"", "a"}
// gives ", a".
std::string joinedTexts(const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        out += texts[i];
    }
    return out;
}

}  // namespace

// The parameter is called lineCode so that it does not shadow the member code.
SettingsLine::SettingsLine(std::string owner, std::string lineCode, SettingsLineType kind, const Builder& builder)
    : codePrefix(std::move(owner)), code(std::move(lineCode)), type(kind) {
    // Runs after the other members have their initial values, so the builder may read and
    // overwrite each of them. An empty std::function must be skipped, since calling one throws.
    if (builder) builder(*this);
}

// Optionals are tested for presence and not for their value, so a default of 0 or an empty text is
// still listed. A line with suffix "s" and slider_Int_minValue 1 gives "SettingsLine(suffix=s,
// slider_Int_minValue=1)".
std::string SettingsLine::description() const {
    std::vector<std::string> parts;
    auto add = [&](const char* name, const std::string& value) { parts.push_back(std::string(name) + "=" + value); };
    auto addDouble = [&](const char* name, const std::optional<double>& value) {
        if (value) add(name, qm::textForm(*value));
    };
    auto addInt = [&](const char* name, const std::optional<Int>& value) {
        if (value) add(name, std::to_string(*value));
    };
    auto addText = [&](const char* name, const std::optional<std::string>& value) {
        if (value) add(name, *value);
    };

    addText("suffix", suffix);
    if (!titles.empty()) add("titles", joinedTexts(titles));
    if (!intArrayBacked_values.empty()) add("intArrayBacked_values", joinedDescriptions(intArrayBacked_values));
    addInt("intArrayBacked_defaultValue", intArrayBacked_defaultValue);
    if (!floatArrayBacked_values.empty()) add("floatArrayBacked_values", joinedDescriptions(floatArrayBacked_values));
    // Uses the same float form as the slider stops, so the default can be matched by eye with its
    // entry in the list.
    if (floatArrayBacked_defaultValue) add("floatArrayBacked_defaultValue", detail::valueText(*floatArrayBacked_defaultValue));
    if (!popUpButton_StringBacked_values.empty())
        add("popUpButton_StringBacked_values", joinedDescriptions(popUpButton_StringBacked_values));
    addText("popUpButton_StringBacked_defaultValue", popUpButton_StringBacked_defaultValue);
    if (!popUpButton_IntBacked_values.empty())
        add("popUpButton_IntBacked_values", joinedDescriptions(popUpButton_IntBacked_values));
    addInt("popUpButton_IntBacked_defaultValue", popUpButton_IntBacked_defaultValue);
    if (!multiSelect_entries.empty()) add("multiSelect_entries", joinedDescriptions(multiSelect_entries));
    if (!multiSelect_defaultValues.empty()) add("multiSelect_defaultValues", joinedTexts(multiSelect_defaultValues));
    if (!checkbox_defaultValues.empty()) {
        std::vector<std::string> flags;
        // vector<bool> has no real bool elements to refer to, so the loop takes copies.
        for (bool flag : checkbox_defaultValues) flags.push_back(flag ? "true" : "false");
        add("checkbox_defaultValues", joinedTexts(flags));
    }
    addDouble("slider_Double_minValue", slider_Double_minValue);
    addDouble("slider_Double_maxValue", slider_Double_maxValue);
    addDouble("slider_Double_defaultValue", slider_Double_defaultValue);
    addDouble("slider_Double_defaultValue2", slider_Double_defaultValue2);
    addInt("slider_Int_minValue", slider_Int_minValue);
    addInt("slider_Int_maxValue", slider_Int_maxValue);
    addInt("slider_Int_defaultValue", slider_Int_defaultValue);
    addInt("slider_Int_defaultValue2", slider_Int_defaultValue2);
    addText("textView_DefaultValue", textView_DefaultValue);
    addText("textField_DefaultValue", textField_DefaultValue);

    return "SettingsLine(" + joinedTexts(parts) + ")";
}

}  // namespace saver
