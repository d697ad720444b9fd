/*
 * Answers questions about one type identifier by forwarding them to the platform's type database,
 * turning tag classes into the strings the platform expects on the way in. The factories for
 * extensions, MIME types, pasteboard types and OS types all run through withTagClass, so the
 * optional conformance limit is handled in one place. Equality is left to the platform, and the
 * hash folds letter case to agree with it. Apart from the table of tag class strings no state is
 * shared, so calls may come in any order.
 */
#include "QuillmarkAll/CoreServices/Uti.h"

#include "coreservices/TypeDatabase.h"

#include <algorithm>
#include <cctype>
#include <array>

namespace qm {

namespace {

// The view points into the string owned by the given optional, so it may be used only while that
// argument lives, as it does during the calls below.
std::optional<std::string_view> conforming(const std::optional<Uti>& u) {
    if (!u) return std::nullopt;
    return std::string_view(u->rawValue());
}

}  // namespace

const std::string& Uti::rawValue(TagClass tagClass) {
    // Indexed by the enum's numeric value, so the order must follow the declaration of TagClass.
    // The table is built at the first call and lives on, which keeps the returned references
    // valid.
    static const std::array<std::string, 4> values = {
        std::string(cs::kUTTagClassFilenameExtension), std::string(cs::kUTTagClassMIMEType),
        std::string(cs::kUTTagClassNSPboardType), std::string(cs::kUTTagClassOSType)};
    return values[std::size_t(tagClass)];
}

std::optional<Uti::TagClass> Uti::tagClassFrom(std::string_view text) {
    // A new tag class must be added to this list as well as to the table, or its text would not be
    // recognised.
    for (auto c : {TagClass::fileExtension, TagClass::mimeType, TagClass::pbType, TagClass::osType})
        if (rawValue(c) == text) return c;
    return std::nullopt;
}

Uti Uti::withTagClass(TagClass tagClass, std::string_view value, const std::optional<Uti>& conformingTo) {
    return Uti(cs::UTTypeCreatePreferredIdentifierForTag(rawValue(tagClass), value, conforming(conformingTo)));
}
Uti Uti::withExtension(std::string_view v, const std::optional<Uti>& c) { return withTagClass(TagClass::fileExtension, v, c); }
Uti Uti::withMimeType(std::string_view v, const std::optional<Uti>& c) { return withTagClass(TagClass::mimeType, v, c); }
Uti Uti::withPBType(std::string_view v, const std::optional<Uti>& c) { return withTagClass(TagClass::pbType, v, c); }
Uti Uti::withOSType(std::string_view v, const std::optional<Uti>& c) { return withTagClass(TagClass::osType, v, c); }

std::optional<std::string> Uti::tag(TagClass tagClass) const {
    return cs::UTTypeCopyPreferredTagWithClass(rawValue_, rawValue(tagClass));
}

std::vector<std::string> Uti::tags(TagClass tagClass) const {
    return cs::UTTypeCopyAllTagsWithClass(rawValue_, rawValue(tagClass));
}

std::vector<Uti> Uti::utis(TagClass tagClass, std::string_view value, const std::optional<Uti>& conformingTo) {
    std::vector<Uti> out;
    // The results keep the order in which the database lists them.
    for (auto& id : cs::UTTypeCreateAllIdentifiersForTag(rawValue(tagClass), value, conforming(conformingTo)))
        out.emplace_back(std::move(id));
    return out;
}

bool Uti::conforms(const Uti& to) const { return cs::UTTypeConformsTo(rawValue_, to.rawValue_); }
bool Uti::conforms(TypeIdentifierEnum to) const { return cs::UTTypeConformsTo(rawValue_, value(to)); }
std::optional<std::string> Uti::description_uti() const { return cs::UTTypeCopyDescription(rawValue_); }
std::optional<ns::PropertyValue::Dictionary> Uti::declaration() const { return cs::UTTypeCopyDeclaration(rawValue_); }
std::optional<std::string> Uti::declaringBundleURL() const { return cs::UTTypeCopyDeclaringBundleURL(rawValue_); }
bool Uti::isDynamic() const { return cs::UTTypeIsDynamic(rawValue_); }

std::string Uti::description() const {
    return "Uti(" + rawValue_ + ", mime type=" + mimeType().value_or("nil") + ", ext=" + fileExtension().value_or("nil") +
           ")";
}

bool operator==(const Uti& a, const Uti& b) { return cs::UTTypeEqual(a.rawValue_, b.rawValue_); }

// Values that differ only in case must land in the same bucket: "public.PNG" and "public.png" both
// hash as "public.png".
std::size_t Uti::Hash::operator()(const Uti& u) const noexcept {
    std::string folded = u.rawValue();
    // Taking unsigned char matters because tolower is undefined for negative values other than
    // EOF.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::hash<std::string>{}(folded);
}

Uti uti(TypeIdentifierEnum c) { return Uti(value(c)); }

}  // namespace qm
