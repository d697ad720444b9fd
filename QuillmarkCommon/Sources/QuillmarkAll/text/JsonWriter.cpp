/*
 * Writes a tree of platform objects as JSON by recursive descent into one growing buffer. The root
 * must be an array or a dictionary; from there writeArray and writeDictionary call writeElement
 * for their contents, which calls them back for nested containers. They share the buffer, the
 * current depth and the line prefix derived from it, so each container raises the depth before its
 * contents and lowers it again before its closing bracket. A value that can't be written ends the
 * run with an Lrror.
 */
#include "QuillmarkAll/text/JsonWriter.h"

#include "QuillmarkAll/text/Array+Conveniences.h"
#include "QuillmarkAll/text/String+Escaping.h"
#include "QuillmarkAll/text/String+Padding.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <string_view>

namespace qm {

namespace {

std::string_view caseName(JsonWriter::Lrror::Case c) {
    switch (c) {
    case JsonWriter::Lrror::Case::dictionaryWithNoStringKey: return "dictionaryWithNoStringKey";
    case JsonWriter::Lrror::Case::invalidValue: return "invalidValue";
    case JsonWriter::Lrror::Case::invalidRootObject: return "invalidRootObject";
    }
    return "";
}

// The shared booleans carry their own storage type code.
bool isSharedBoolean(const ns::NSNumber& n) {
    // Wrapping one side in a string_view makes this compare the characters of the type codes, not
    // their addresses.
    return std::string_view(n.objCType()) == ns::NSNumber::trueNumber().objCType();
}

// The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be negative
// there and count as control characters.
bool needsEscaping(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

}  // namespace

JsonWriter::Lrror::Lrror(Case c, std::optional<ns::Object> payload)
    : Error(composeProper("Lrror", std::string(caseName(c)), std::nullopt)), case_(c), payload_(std::move(payload)) {}

std::string JsonWriter::Lrror::caseText() const { return std::string(caseName(case_)); }

// Turns the key list into ranks for the sort: "id", "name" becomes id 0 and name 1. The map stays
// absent when no list was given.
JsonWriter::JsonWriter(std::optional<std::string> indentString, bool sortKeys,
                       std::optional<std::vector<std::string>> sortKeyOrder)
    : indentString_(std::move(indentString)), sortKeys_(sortKeys), sortKeyOrder_(std::move(sortKeyOrder)) {
    if (sortKeyOrder_) {
        customOrder_.emplace();
        for (std::size_t i = 0; i < sortKeyOrder_->size(); ++i)
            if (!customOrder_->emplace((*sortKeyOrder_)[i], std::int64_t(i)).second)
                fatal("JsonWriter: the key order lists \"" + (*sortKeyOrder_)[i] + "\" twice");
    }
    // Room for a million bytes up front, so smaller documents never make the buffer reallocate.
    dest_.reserve(1'000'000);
}

// Builds a fresh writer for each call, so separate calls share no buffer or depth.
std::string JsonWriter::stringFrom(const ns::Object& root) { return JsonWriter("\t", true, std::nullopt).string(root); }

std::vector<std::uint8_t> JsonWriter::dataFrom(const ns::Object& root) {
    const std::string text = stringFrom(root);
    return {text.begin(), text.end()};
}

// The root is tested before anything is appended, so a refused root leaves the buffer untouched. A
// value refused deeper in the tree leaves the text written so far.
std::string JsonWriter::string(const ns::Object& root) {
    if (auto* a = root.array()) writeArray(*a);
    else if (auto* d = root.dictionary()) writeDictionary(*d);
    else throw Lrror(Lrror::Case::invalidRootObject, std::nullopt);
    dest_ += '\n';
    return dest_;
}

// Goes through the virtual string(), so a subclass that overrides it changes these bytes too.
std::vector<std::uint8_t> JsonWriter::data(const ns::Object& root) {
    const std::string text = string(root);
    return {text.begin(), text.end()};
}

// Depth and line prefix must change together, so go through this method instead of assigning
// depth_. Without an indent unit the prefix stays empty.
void JsonWriter::setDepth(std::int64_t depth) {
    depth_ = depth;
    if (indentString_) linePrefix_ = multiplyBy(*indentString_, depth_);
}

// Text without special characters is appended as it is, skipping the encoder. Dictionary keys come
// through here as well.
void JsonWriter::writeString(const std::string& text) {
    dest_ += '"';
    if (needsEscaping(text)) dest_ += stringEncodedForJson(text);
    else dest_ += text;
    dest_ += '"';
}

// Booleans are numbers here, so they must be recognised before the plain number branch, which
// would print their numeric text. Infinity and NaN have no JSON form and throw with the value as
// payload.
void JsonWriter::writeElement(const ns::Object& value) {
    if (auto* n = value.number()) {
        if (isSharedBoolean(*n)) dest_ += n->boolValue() ? "true" : "false";
        else if (!n->isFinite()) throw Lrror(Lrror::Case::invalidValue, value);
        else dest_ += n->jsonText();
    } else if (auto* s = value.string()) {
        writeString(*s);
    } else if (value.isNull()) {
        dest_ += "null";
    } else if (auto* d = value.dictionary()) {
        writeDictionary(*d);
    } else if (auto* a = value.array()) {
        writeArray(*a);
    } else {
        throw Lrror(Lrror::Case::invalidValue, value);
    }
}

// With a tab unit, an array of 1 and 2 at depth 0 becomes "[", "\t1,", "\t2" and "]" on four
// lines; compact it is "[1,2]". An empty indented array still puts its brackets on two lines.
void JsonWriter::writeArray(const ns::Array& array) {
    const bool indenting = indentString_.has_value();
    dest_ += '[';
    if (indenting) dest_ += '\n';
    setDepth(depth_ + 1);
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (indenting) dest_ += linePrefix_;
        writeElement(array[i]);
        if (i + 1 < array.size()) dest_ += ',';
        if (indenting) dest_ += '\n';
    }
    // Lowered before the prefix is written, so the closing bracket lines up with the line that
    // opened the array.
    setDepth(depth_ - 1);
    if (indenting) dest_ += linePrefix_;
    dest_ += ']';
}

void JsonWriter::writeDictionary(const ns::Dictionary& dictionary) {
    const bool indenting = indentString_.has_value();
    dest_ += '{';
    if (indenting) dest_ += '\n';
    setDepth(depth_ + 1);
    // Sorting pointers leaves the dictionary untouched and copies no keys or values; they stay
    // valid while it is unchanged.
    std::vector<const ns::Dictionary::Entry*> entries;
    entries.reserve(dictionary.size());
    for (const auto& e : dictionary) entries.push_back(&e);
    // Without sortKeys_ the entries keep the dictionary's iteration order and a custom key order
    // has no effect. The static empty map lets both cases use the same sort call.
    if (sortKeys_) {
        static const std::map<std::string, std::int64_t> noOrder;
        sortWithCustomOrderAndAlphabetical(entries, customOrder_ ? *customOrder_ : noOrder,
                                           [](const ns::Dictionary::Entry* e) -> const std::string& { return e->first; });
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (indenting) dest_ += linePrefix_;
        writeString(entries[i]->first);
        dest_ += indenting ? " : " : ":";
        writeElement(entries[i]->second);
        if (i + 1 < entries.size()) dest_ += ',';
        if (indenting) dest_ += '\n';
    }
    setDepth(depth_ - 1);
    if (indenting) dest_ += linePrefix_;
    dest_ += '}';
}

}  // namespace qm
