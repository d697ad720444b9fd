// Deterministic JSON text from a tree of platform objects: compact (no whitespace at all)
// or indented by a caller-given unit with " : " between key and value; keys sorted, with
// an optional list of keys that come first. Keys are escaped like values and every
// control character becomes \u00XX, so the text is always readable JSON; non-finite
// numbers are refused. A writer serves one document: its buffer is never cleared.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/JSONObject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class JsonWriter {
public:
    class Lrror : public Error {
    public:
        enum class Case { dictionaryWithNoStringKey, invalidValue, invalidRootObject };
        Lrror(Case c, std::optional<ns::Object> payload);
        Case kind() const { return case_; }
        // The dictionary or the offending value; none for invalidRootObject.
        const std::optional<ns::Object>& payload() const { return payload_; }
        std::string typeName() const override { return "Lrror"; }
        std::string caseText() const override;

    private:
        Case case_;
        std::optional<ns::Object> payload_;
    };

    // A key listed twice in sortKeyOrder stops the process.
    JsonWriter(std::optional<std::string> indentString, bool sortKeys, std::optional<std::vector<std::string>> sortKeyOrder);
    virtual ~JsonWriter() = default;

    // Tab indent, sorted keys, no key order.
    static std::string stringFrom(const ns::Object& root);
    static std::vector<std::uint8_t> dataFrom(const ns::Object& root);

    // Appends the root and a line feed and returns the whole buffer.
    virtual std::string string(const ns::Object& root);
    virtual std::vector<std::uint8_t> data(const ns::Object& root);

    const std::optional<std::string>& indentString() const { return indentString_; }
    bool sortKeys() const { return sortKeys_; }
    const std::optional<std::vector<std::string>>& sortKeyOrder() const { return sortKeyOrder_; }
    const std::optional<std::map<std::string, std::int64_t>>& sortKeyOrder_customOrderDictionary() const {
        return customOrder_;
    }

private:
    void writeElement(const ns::Object& value);
    void writeArray(const ns::Array& array);
    void writeDictionary(const ns::Dictionary& dictionary);
    void writeString(const std::string& text);
    void setDepth(std::int64_t depth);

    std::optional<std::string> indentString_;
    bool sortKeys_;
    std::optional<std::vector<std::string>> sortKeyOrder_;
    std::optional<std::map<std::string, std::int64_t>> customOrder_;
    std::string dest_;
    std::int64_t depth_ = 0;
    std::string linePrefix_;
};

}  // namespace qm
