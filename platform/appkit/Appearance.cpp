/*
 * Maps appearance names to a light or a dark family, keeps one shared object per name, and derives
 * the current appearance from GTK's theme. bestMatch looks for the exact name first and for a
 * family member second. fromGtkSettings reduces the theme to dark or not with isDarkThemeName and
 * fetches the result through named, so callers asking twice get the same object.
 */
#include "appkit/Appearance.h"

#include "appkit/Gtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

namespace ns {

namespace {

// 0 light, 1 dark, -1 neither.
int family(const std::string& name) {
    using namespace AppearanceName;
    for (const char* n : {aqua, vibrantLight, accessibilityHighContrastAqua})
        if (name == n) return 0;
    for (const char* n : {darkAqua, vibrantDark, accessibilityHighContrastDarkAqua})
        if (name == n) return 1;
    return -1;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::shared_ptr<Appearance> Appearance::named(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Appearance>> all;
    std::lock_guard lock(mutex);
    // A new name inserts an empty pointer here, which the next line fills. The map holds its
    // objects for good, so pointers to the same name compare equal.
    auto& a = all[name];
    if (!a) a = std::make_shared<Appearance>(name);
    return a;
}

std::optional<std::string> Appearance::bestMatch(const std::vector<std::string>& names) const {
    for (const auto& n : names)
        if (n == name_) return n;
    // A name outside both families can only match itself; without this exit, -1 would equal the -1
    // of other unknown names.
    const int own = family(name_);
    if (own < 0) return std::nullopt;
    for (const auto& n : names)
        if (family(n) == own) return n;
    return std::nullopt;
}

bool isDarkThemeName(const std::string& theme) {
    std::string lower = theme;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return endsWith(lower, "-dark") || endsWith(lower, ":dark");
}

std::shared_ptr<Appearance> Appearance::fromGtkSettings() {
    bool dark = false;
    if (gtk::isStarted()) {
        // GTK's own choice: a theme in GTK_THEME wins over the settings, the preference
        // for dark included.
        const char* forced = std::getenv("GTK_THEME");
        // An empty GTK_THEME counts as unset and leaves the choice to the settings.
        if (forced && *forced) {
            dark = isDarkThemeName(forced);
        } else if (GtkSettings* settings = gtk_settings_get_default()) {
            gboolean prefer = FALSE;
            gchar* theme = nullptr;
            g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer, "gtk-theme-name", &theme, nullptr);
            dark = prefer || (theme && isDarkThemeName(theme));
            // g_object_get hands over a copy of the string, which the caller has to free.
            g_free(theme);
        }
    }
    return named(dark ? AppearanceName::darkAqua : AppearanceName::aqua);
}

}  // namespace ns
