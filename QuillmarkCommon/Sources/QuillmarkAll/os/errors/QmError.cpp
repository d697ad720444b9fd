/*
 * Turns errors into text, both the library's own and foreign ones. The functions taking an
 * exception pointer return <nil> for null, otherwise rethrow to recover the concrete type, and
 * have a fixed answer for thrown values that are not a std::exception.
 */
#include "QuillmarkAll/os/errors/QmError.h"

#include "foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <typeinfo>

namespace qm {

// Keeps what follows the last "::" outside angle brackets: for qm::Foo<std::string> the cut lands
// at 4, leaving Foo<std::string>.
std::string shortTypeName(const std::type_info& type) {
    const std::string name = ns::demangled(type);
    // Drop namespaces and enclosing types, but not the "::" inside template arguments.
    int depth = 0;
    std::size_t cut = 0;
    // The bound keeps name[i + 1] in range and skips an empty name.
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

// Bytes other than the six escaped here pass through unchanged, so UTF-8 text stays readable.
std::string debugQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// typeid on a polymorphic object yields the dynamic type, so a subclass without its own override
// still gets its own name.
std::string Error::typeName() const { return shortTypeName(typeid(*this)); }

std::string Error::caseText() const { return debugQuoted(std::runtime_error::what()); }

TextLrror::TextLrror(std::string caseName, std::string text)
    : Error(composeProper("Lrror", caseName + "(" + debugQuoted(text) + ")", std::nullopt)),
      caseName_(std::move(caseName)),
      text_(std::move(text)) {}

std::string TextLrror::caseText() const { return caseName_ + "(" + debugQuoted(text_) + ")"; }

// An empty description still counts as present and yields the bracketed form; only nullopt leaves
// the type and case bare.
std::string Error::composeProper(const std::string& typeName, const std::string& caseText,
                                 const std::optional<std::string>& description) {
    const std::string typeAndCase = typeName + "." + caseText;
    return description ? *description + " [[" + typeAndCase + "]]" : typeAndCase;
}

// A foreign exception gets the same shape from its what() text: std::runtime_error("x") becomes
// runtime_error."x".
std::string properDescription(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error)) return own->properDescription();
    return shortTypeName(typeid(error)) + "." + debugQuoted(error.what());
}

std::string properDescription(const std::exception_ptr& error) {
    if (!error) return "<nil>";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Caught by reference, so e keeps its dynamic type for the overload above.
        return properDescription(e);
    } catch (...) {
        return "unknown error";
    }
}

// The Error handler must come before std::exception, or library errors would return their composed
// message, type and case included.
std::string localizedDescription(const std::exception_ptr& error) {
    if (!error) return "<nil>";
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        if (auto d = e.errorDescription()) return *d;
        return fmt::format("The operation couldn’t be completed. ({} error.)", e.typeName());
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "The operation couldn’t be completed.";
    }
}

// Foreign exceptions give their bare what() text, without the type name and quotes that
// properDescription adds.
std::string caseTextOf(const std::exception_ptr& error) {
    if (!error) return "<nil>";
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.enumTypeAndCase();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace qm
