/*
 * Defines named character sets and lists or prints their members. Each named set is a
 * function-local static, built on the first call under the language's thread-safe initialisation
 * and then handed out by reference. The URL sets extend one shared core with the delimiters their
 * part of a URL permits. allCharacters unfolds a set's ranges into single-character texts, which
 * the print-out joins and writes to standard output.
 */
#include "QuillmarkAll/foundation/CharacterSet+Foundation.h"

#include "text/Utf8.h"

#include <cstdio>

namespace qm {

const text::CharacterSet& qmInvalidForBashCharacterSet() {
    static const auto set = text::CharacterSet::fromCharacters("#!`():/\\%|\"<>?+&");
    return set;
}

const text::CharacterSet& qmPortableForFilesystemCharacterSet() {
    static const auto set = text::CharacterSet::fromCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    return set;
}

const text::CharacterSet& base64() {
    static const auto set = text::CharacterSet::fromCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    return set;
}

const text::CharacterSet& hex() {
    static const auto set = text::CharacterSet::fromCharacters("0123456789abcdefABCDEF");
    return set;
}

namespace {
// RFC 3986's unreserved characters and sub-delimiters, the core of every URL set.
constexpr const char* urlCore = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~!$&'()*+,;=";
}  // namespace

const text::CharacterSet& urlUserAllowed() {
    static const auto set = text::CharacterSet::fromCharacters(urlCore);
    return set;
}
const text::CharacterSet& urlPasswordAllowed() {
    static const auto set = text::CharacterSet::fromCharacters(urlCore);
    return set;
}
const text::CharacterSet& urlHostAllowed() {
    // The colon and the square brackets allow IPv6 literals such as [::1].
    static const auto set = text::CharacterSet::fromCharacters(std::string(urlCore) + ":[]");
    return set;
}
const text::CharacterSet& urlPathAllowed() {
    static const auto set = text::CharacterSet::fromCharacters(std::string(urlCore) + ":@/");
    return set;
}
const text::CharacterSet& urlQueryAllowed() {
    // A question mark after the one that opens the query is plain data, so it is allowed here but
    // not in the path. The number sign stays out because it would start the fragment.
    static const auto set = text::CharacterSet::fromCharacters(std::string(urlCore) + ":@/?");
    return set;
}
const text::CharacterSet& urlFragmentAllowed() {
    static const auto set = text::CharacterSet::fromCharacters(std::string(urlCore) + ":@/?");
    return set;
}

text::CharacterSet URLQuillmarkAllCombinedAllowed() {
    // The password set adds nothing to the user set, and the query set already covers the path and
    // fragment sets, so the result is the core plus : [ ] @ / and ?.
    return urlUserAllowed()
        .unioned(urlPasswordAllowed())
        .unioned(urlHostAllowed())
        .unioned(urlPathAllowed())
        .unioned(urlQueryAllowed())
        .unioned(urlFragmentAllowed());
}

std::vector<std::string> allCharacters(const text::CharacterSet& set) {
    std::vector<std::string> out;
    for (const auto& [lower, upper] : set.ranges()) {
        // Both range ends are included. The second bound keeps c within Unicode and also ends the
        // loop if upper were the largest 32-bit value, where c would wrap to 0.
        for (std::uint32_t c = lower; c <= upper && c <= 0x10FFFF; ++c) {
            // Surrogates are not scalar values and have no UTF-8 form.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            out.push_back(text::stringFromScalar(static_cast<text::Scalar>(c)));
        }
    }
    return out;
}

void debug_PrintUrlCharacterSets() {
    const std::pair<const char*, const text::CharacterSet*> sets[] = {
        {"URLUserAllowedCharacterSet    ", &urlUserAllowed()},   {"URLPasswordAllowedCharacterSet", &urlPasswordAllowed()},
        {"URLHostAllowedCharacterSet    ", &urlHostAllowed()},   {"URLPathAllowedCharacterSet    ", &urlPathAllowed()},
        {"URLQueryAllowedCharacterSet   ", &urlQueryAllowed()},  {"URLFragmentAllowedCharacterSet", &urlFragmentAllowed()},
    };
    for (const auto& [name, set] : sets) {
        std::string line = std::string(name) + " is --> ";
        for (const auto& c : allCharacters(*set)) line += c;
        line += " <--\n";
        // Written by length, so the characters are never taken as a format.
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
}

}  // namespace qm
