// The root of the library's errors and their one-line descriptions.
// Every error names its type and renders its value the way the platform's default text
// form would ("error(\"boom\")"); errors with the localized-error capability add a
// description for people. properDescription joins these into the line that logs show.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

class Error : public std::runtime_error {
public:
    // what() is the error's properDescription; subclasses compose it with composeProper.
    explicit Error(const std::string& what) : std::runtime_error(what) {}

    // The type's own name, without namespace or enclosing type ("SimpleError").
    virtual std::string typeName() const;
    // The value's default text form: a case name with its payload ("error(\"boom\")").
    virtual std::string caseText() const;
    // Whether the type has the localized-error capability, and its description for people.
    virtual bool isLocalizedError() const { return false; }
    virtual std::optional<std::string> errorDescription() const { return std::nullopt; }

    // typeName + "." + caseText.
    std::string enumTypeAndCase() const { return typeName() + "." + caseText(); }
    // With a description: description + " [[" + type and case + "]]"; otherwise type and case.
    std::string properDescription() const { return what(); }

protected:
    static std::string composeProper(const std::string& typeName, const std::string& caseText,
                                     const std::optional<std::string>& description);
};

// An "Lrror" of one case that carries the text it refused: its case text is the case
// name with the text in debug quotes ("invalidMacAddress(\"x\")").
class TextLrror : public Error {
public:
    TextLrror(std::string caseName, std::string text);
    const std::string& text() const { return text_; }
    std::string typeName() const override { return "Lrror"; }
    std::string caseText() const override;

private:
    std::string caseName_;
    std::string text_;
};

// Swift's debug form of a text: in double quotes, with \" \\ \n \r \t and \0 escaped.
std::string debugQuoted(std::string_view text);

// The one-line text of any error: a qm::Error's own; for other exceptions the demangled
// type name, "." and the message in debug quotes.
std::string properDescription(const std::exception& error);
// "<nil>" when there is no error.
std::string properDescription(const std::exception_ptr& error);
// The description for people: errorDescription when the error has one, else the
// platform's generic sentence naming the type.
std::string localizedDescription(const std::exception_ptr& error);
// The error's type-and-case text (for qm errors) or its message (for others).
std::string caseTextOf(const std::exception_ptr& error);
// The demangled type name of a dynamic type, without namespaces.
std::string shortTypeName(const std::type_info& type);

}  // namespace qm
