// One uniform type identifier and the platform's answers about it: the identifier of
// a file-name extension, MIME type, pasteboard type or OS type, the tags of each
// class, conformance, description, declaration and declaring bundle. Over the
// catalogue of TypeIdentifierEnum it adds the list of all catalogue identifiers, the
// conformance matrices bottom-up (the catalogue types each type conforms to) and
// top-down (the catalogue types that conform to it), each also thinned to direct
// links, and console printers of them. Nothing is cached.
#pragma once

#include "QuillmarkAll/CoreServices/TypeIdentifierEnum.h"
#include "foundation/PropertyValue.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm {

class Uti {
public:
    enum class TagClass { fileExtension, mimeType, pbType, osType };
    static const std::string& rawValue(TagClass tagClass);
    // The tag class whose raw value is exactly the text.
    static std::optional<TagClass> tagClassFrom(std::string_view text);

    explicit Uti(std::string rawValue) : rawValue_(std::move(rawValue)) {}

    const std::string& rawValue() const { return rawValue_; }
    const std::string& rawValue_cf() const { return rawValue_; }

    // The platform's preferred identifier for the tag; a tag of no known type gets a
    // dynamic identifier.
    static Uti withTagClass(TagClass tagClass, std::string_view value, const std::optional<Uti>& conformingTo = {});
    static Uti withExtension(std::string_view value, const std::optional<Uti>& conformingTo = {});
    static Uti withMimeType(std::string_view value, const std::optional<Uti>& conformingTo = {});
    static Uti withPBType(std::string_view value, const std::optional<Uti>& conformingTo = {});
    static Uti withOSType(std::string_view value, const std::optional<Uti>& conformingTo = {});

    std::optional<std::string> tag(TagClass tagClass) const;
    std::optional<std::string> fileExtension() const { return tag(TagClass::fileExtension); }
    std::optional<std::string> mimeType() const { return tag(TagClass::mimeType); }
    std::optional<std::string> pbType() const { return tag(TagClass::pbType); }
    std::optional<std::string> osType() const { return tag(TagClass::osType); }
    std::vector<std::string> tags(TagClass tagClass) const;
    static std::vector<Uti> utis(TagClass tagClass, std::string_view value, const std::optional<Uti>& conformingTo = {});

    bool conforms(const Uti& to) const;
    bool conforms(TypeIdentifierEnum to) const;
    std::optional<std::string> description_uti() const;
    std::optional<ns::PropertyValue::Dictionary> declaration() const;
    std::optional<std::string> declaringBundleURL() const;
    bool isDynamic() const;
    // "Uti(raw, mime type=…, ext=…)" with "nil" for a missing tag.
    std::string description() const;

    // Equal as the platform says (letter case aside); ordered by the raw text.
    friend bool operator==(const Uti& a, const Uti& b);
    friend bool operator<(const Uti& a, const Uti& b) { return a.rawValue_ < b.rawValue_; }
    friend bool operator>(const Uti& a, const Uti& b) { return b < a; }
    friend bool operator<=(const Uti& a, const Uti& b) { return !(b < a); }
    friend bool operator>=(const Uti& a, const Uti& b) { return !(a < b); }

    struct Hash {
        // The case-folded text, so that equal values hash alike.
        std::size_t operator()(const Uti& u) const noexcept;
    };
    using Matrix = std::unordered_map<Uti, std::vector<Uti>, Hash>;

    // Every catalogue case's identifier, sorted.
    static std::vector<Uti> all();
    static Matrix bottomUpMatrix();
    static Matrix topDownMatrix();
    static Matrix bottomUpMatrix_thinned();
    static Matrix topDownMatrix_thinned();
    // Thinning one list: bottom-up drops ancestors that another listed type conforms
    // to (list order kept), top-down drops descendants that conform to another listed
    // type (sorted).
    static std::vector<Uti> thinnedBottomUp(const std::vector<Uti>& list);
    static std::vector<Uti> thinnedTopDown(const std::vector<Uti>& list);

    static void debug_validate();
    static void debug_printBottomUp(bool thinned);
    static void debug_printTopDown(bool thinned);
    static void debug_printUtiTree();

private:
    std::string rawValue_;
};

// TypeIdentifierEnum.uti.
Uti uti(TypeIdentifierEnum c);

}  // namespace qm

template <>
struct std::hash<qm::Uti> : qm::Uti::Hash {};
