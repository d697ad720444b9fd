// An emoji artwork family, nothing but its name.
#pragma once

#include <compare>
#include <functional>
#include <string>

namespace emojis {

// A value type whose name is its whole identity: equality, ordering and hash all rest on it, so
// separately built brands with the same name are interchangeable as keys.
class Brand {
public:
    explicit Brand(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::string description() const { return "Brand(" + name_ + ")"; }

    // The predefined brands.
    static const Brand& Apple();
    static const Brand& AppleFiles();
    static const Brand& OpenMoji();
    static const Brand& JoyPixels();
    static const Brand& Twemoji();
    static const Brand& NotoEmoji();
    // Returns the shared brand, while the overload with a theme builds a new one by value.
    // QuilCode("Blue") equals QuilCodeBlue().
    static const Brand& QuilCode();
    static const Brand& QuilCodeBlue();
    static const Brand& Pellow();
    // "QuilCode" followed by the theme code as passed.
    static Brand QuilCode(const std::string& theme) { return Brand("QuilCode" + theme); }

    friend bool operator==(const Brand&, const Brand&) = default;
    friend std::strong_ordering operator<=>(const Brand& a, const Brand& b) { return a.name_ <=> b.name_; }

private:
    std::string name_;
};

}  // namespace emojis

// Hashes the name alone, in step with operator==, so equal brands land in the same bucket.
template <>
struct std::hash<emojis::Brand> {
    std::size_t operator()(const emojis::Brand& b) const noexcept { return std::hash<std::string>{}(b.name()); }
};
