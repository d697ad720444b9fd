// A dotted version number major.minor.patch with optional pre-release identifiers (after
// the first "-") and build metadata (after the first "+"), ordered like semantic versions.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// glibc's <sys/sysmacros.h> defines function-like macros of these names.
#ifdef major
#undef major
#endif
#ifdef minor
#undef minor
#endif

namespace qm {

class Version {
public:
    // Negative numbers are stored as 0; the texts are kept as given.
    Version(Int major, Int minor, Int patch, std::vector<std::string> prereleaseIdentifiers = {},
            std::optional<std::string> buildMetadataIdentifier = std::nullopt);

    // Nothing when the text is not a valid version.
    static std::optional<Version> from(std::string_view text);

    Int major() const { return major_; }
    Int minor() const { return minor_; }
    Int patch() const { return patch_; }
    const std::vector<std::string>& prereleaseIdentifiers() const { return prereleaseIdentifiers_; }
    const std::optional<std::string>& buildMetadataIdentifier() const { return buildMetadataIdentifier_; }

    // "1.2.3-alpha.1+exp.7": identifiers and metadata only when present.
    std::string description() const;

    // The next patch version, without identifiers or metadata; a patch number that cannot
    // grow stops the process.
    Version successor() const;
    // The version before, without identifiers or metadata; nothing precedes 0.0.0.
    std::optional<Version> predecessor() const;

    // Build metadata takes part in equality but not in the order. Texts are equal when
    // canonically equivalent, as platform strings are.
    friend bool operator==(const Version& lhs, const Version& rhs);
    friend bool operator<(const Version& lhs, const Version& rhs);
    friend bool operator>(const Version& lhs, const Version& rhs) { return rhs < lhs; }
    friend bool operator<=(const Version& lhs, const Version& rhs) { return !(rhs < lhs); }
    friend bool operator>=(const Version& lhs, const Version& rhs) { return !(lhs < rhs); }

private:
    Int major_;
    Int minor_;
    Int patch_;
    std::vector<std::string> prereleaseIdentifiers_;
    std::optional<std::string> buildMetadataIdentifier_;
};

std::ostream& operator<<(std::ostream& out, const Version& v);

}  // namespace qm

template <>
struct std::hash<qm::Version> {
    std::size_t operator()(const qm::Version& v) const noexcept;
};
