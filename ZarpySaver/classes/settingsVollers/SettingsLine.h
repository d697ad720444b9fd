// A mode's settings, declared line by line: which control the configure sheet shows for
// one setting, what it offers, its default, and the key its value lives under
// (owner + "_" + code). Lines are plain values that the stored settings, the settings
// panel and the mode itself all read.
#pragma once

#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectViewEntry.h"
#include "ZarpySaver/sharedClasses/GlueSide.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace saver {

using Int = std::int64_t;

// The kinds of lines; the kind itself is never stored.
enum class SettingsLineType {
    popUpButton_IntBacked,
    popUpButton_StringBacked,
    multiSelect,
    checkboxBool,
    checkboxBoolPair,
    slider_ArrayIntBackedPair,
    slider_ArrayIntBacked,
    slider_ArrayFloatBacked,
    slider_Int,
    slider_IntPair,
    slider_IntTriple,
    slider_Double,
    slider_DoublePair,
    rangeSlider_Int,
    rangeSlider_Double,
    textView,
    textField,
};

// The case's name, for log lines.
const char* settingsLineTypeName(SettingsLineType type);

namespace detail {
std::string valueText(Int value);
std::string valueText(float value);
std::string valueText(const std::string& value);
}  // namespace detail

// One stop of an array-backed slider.
template <typename Value>
struct SliderElement {
    static_assert(std::is_same_v<Value, Int> || std::is_same_v<Value, float>);
    Value value;
    std::string title;

    std::string description() const { return "SliderElement(" + detail::valueText(value) + ", " + title + ")"; }
};

// One entry of a pop-up menu.
template <typename Value>
struct PopUpButtonElement {
    static_assert(std::is_same_v<Value, Int> || std::is_same_v<Value, std::string>);
    Value value;
    std::string title;
    bool disabled = false;

    std::string description() const {
        const char* typeName = std::is_same_v<Value, Int> ? "Int" : "String";
        return std::string("PopUpButtonElement<") + typeName + ">(" + detail::valueText(value) + "," + title + "," +
               (disabled ? "true" : "false") + ")";
    }
};

class SettingsLine {
public:
    using Builder = std::function<void(SettingsLine&)>;

    // Every other field starts absent or empty; the builder, when given, is called once
    // with the new line and may change any field, the first three included.
    SettingsLine(std::string codePrefix, std::string code, SettingsLineType type, const Builder& builder = nullptr);

    // codePrefix + "_" + code: the key of the line's value.
    std::string key() const { return codePrefix + "_" + code; }

    // The fields that hold something, for log output.
    std::string description() const;

    std::string codePrefix;
    std::string code;
    SettingsLineType type;
    bool hiddenTitle = false;
    std::optional<std::string> suffix;
    std::vector<std::string> titles;
    std::optional<double> height;
    std::optional<double> width;
    std::optional<GlueSide> glueSide;
    std::vector<SliderElement<Int>> intArrayBacked_values;
    std::optional<Int> intArrayBacked_defaultValue;
    std::vector<SliderElement<float>> floatArrayBacked_values;
    std::optional<float> floatArrayBacked_defaultValue;
    std::vector<PopUpButtonElement<std::string>> popUpButton_StringBacked_values;
    std::optional<std::string> popUpButton_StringBacked_defaultValue;
    std::vector<PopUpButtonElement<Int>> popUpButton_IntBacked_values;
    std::optional<Int> popUpButton_IntBacked_defaultValue;
    std::vector<qmmac::MultiSelectViewEntry> multiSelect_entries;
    std::vector<std::string> multiSelect_defaultValues;
    std::vector<bool> checkbox_defaultValues;
    std::optional<double> slider_Double_minValue;
    std::optional<double> slider_Double_maxValue;
    std::optional<double> slider_Double_defaultValue;
    std::optional<double> slider_Double_defaultValue2;
    std::optional<Int> slider_Int_minValue;
    std::optional<Int> slider_Int_maxValue;
    std::optional<Int> slider_Int_defaultValue;
    std::optional<Int> slider_Int_defaultValue2;
    std::optional<std::string> textView_DefaultValue;
    std::optional<std::string> textField_DefaultValue;
};

}  // namespace saver
