// Stand-in for AppKit's NSAppearance: the named appearances aqua and dark aqua (and the
// vibrant and high-contrast names of their families) with bestMatch(from:). The
// application's appearance is the one GTK chooses: the theme that GTK_THEME names when it
// is set, otherwise dark when "gtk-application-prefer-dark-theme" is on or the theme is a
// dark variant (a name ending in "-dark" or ":dark").
// Not covered: drawing with an appearance, appearance-dependent colours.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

namespace AppearanceName {
inline constexpr const char* aqua = "NSAppearanceNameAqua";
inline constexpr const char* darkAqua = "NSAppearanceNameDarkAqua";
inline constexpr const char* vibrantLight = "NSAppearanceNameVibrantLight";
inline constexpr const char* vibrantDark = "NSAppearanceNameVibrantDark";
inline constexpr const char* accessibilityHighContrastAqua = "NSAppearanceNameAccessibilityHighContrastAqua";
inline constexpr const char* accessibilityHighContrastDarkAqua = "NSAppearanceNameAccessibilityHighContrastDarkAqua";
}  // namespace AppearanceName

class Appearance {
public:
    // One object per name; any name makes an appearance, though only the names above
    // match anything but themselves.
    static std::shared_ptr<Appearance> named(const std::string& name);
    explicit Appearance(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The first of the names that is this appearance's own; otherwise the first of its
    // family (light or dark); none when no name fits.
    std::optional<std::string> bestMatch(const std::vector<std::string>& names) const;

    // Dark aqua when GTK shows a dark theme (GTK_THEME or its settings), aqua otherwise
    // (also before GTK started).
    static std::shared_ptr<Appearance> fromGtkSettings();

private:
    std::string name_;
};

// True for a theme name of a dark variant ("Adwaita-dark", "Adwaita:dark").
bool isDarkThemeName(const std::string& theme);

}  // namespace ns
