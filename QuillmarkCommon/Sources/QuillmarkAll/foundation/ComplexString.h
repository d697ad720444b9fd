// A tagged value: one of seven kinds held as the kind and a canonical text, travelling in
// JSON as one string "<kind>_<text>" (int_42, stringArray_a◊b). Readers of the wrong kind,
// or of a text that does not parse as its kind, give none; no reader stops the process.
// The cs_ readers parse a plain text the way the tagged value does.
#pragma once

#include "QuillmarkAll/os/console/ValueDescription.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/StringBitField.h"
#include "foundation/Date.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class ComplexString {
public:
    enum class Kind { string, bool_, int_, double_, date, stringArray, stringBitField };

    // Lrror: the decoded string carried in either case.
    class Lrror : public Error {
    public:
        enum class Case { invalidJsonComplexString, invalidJsonComplexStringKind };
        Lrror(Case c, std::string text);
        Case kind() const { return case_; }
        const std::string& text() const { return text_; }
        std::string typeName() const override { return "Lrror"; }
        std::string caseText() const override;

    private:
        Case case_;
        std::string text_;
    };

    static constexpr const char* arraySeparator = "\u25CA";     // ◊
    static constexpr const char* bitFieldSeparator = "\u2022";  // •

    static ComplexString from(const std::string& value) { return ComplexString(Kind::string, value); }
    static ComplexString from(const char* value) { return from(std::string(value)); }
    static ComplexString from(bool value) { return ComplexString(Kind::bool_, value ? "true" : "false"); }
    static ComplexString from(std::int64_t value) { return ComplexString(Kind::int_, std::to_string(value)); }
    static ComplexString from(int value) { return from(std::int64_t(value)); }
    static ComplexString from(double value);
    static ComplexString from(const ns::Date& value);
    static ComplexString from(const std::vector<std::string>& value);
    static ComplexString from(const StringBitField& value);
    // The text read as the kind and written in its canonical form; none when it does not read.
    static std::optional<ComplexString> from(const std::optional<std::string>& text, Kind castTo);

    Kind kind() const { return kind_; }
    const std::string& raw() const { return raw_; }
    // Replaced unchecked.
    void setRaw(std::string raw) { raw_ = std::move(raw); }

    std::optional<std::string> value_string() const;
    std::optional<bool> value_bool() const;
    std::optional<std::int64_t> value_int() const;
    std::optional<double> value_double() const;
    std::optional<ns::Date> value_date() const;
    std::optional<std::vector<std::string>> value_stringArray() const;
    std::optional<StringBitField> value_stringBitField() const;

    nlohmann::json toJson() const;
    // Throws Lrror for a string without "_" or with an unknown kind before it.
    static ComplexString fromJson(const nlohmann::json& json);

    bool operator==(const ComplexString&) const = default;

private:
    ComplexString(Kind kind, std::string raw) : kind_(kind), raw_(std::move(raw)) {}
    Kind kind_;
    std::string raw_;
};

const char* rawValue(ComplexString::Kind kind);

std::optional<std::string> cs_string(const std::string& text);
std::optional<bool> cs_bool(const std::string& text);
std::optional<std::int64_t> cs_int(const std::string& text);
std::optional<double> cs_double(const std::string& text);
std::optional<ns::Date> cs_date(const std::string& text);
std::vector<std::string> cs_stringArray(const std::string& text);
StringBitField cs_stringBitField(const std::string& text);

}  // namespace qm
