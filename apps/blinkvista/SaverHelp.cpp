/*
 * Builds the saver's part of the help text and the message for a wrong mode code, and leaves the
 * printing to the caller. Both take the codes from the same registry, so a newly registered mode
 * appears in each without a change here. The list of keys is fixed text and has to be edited by
 * hand when the keys change.
 */
#include "SaverHelp.h"

#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"

#include "foundation/Bundle.h"

#include <fmt/format.h>

#include <algorithm>

namespace blinkvista {

namespace {

// The English titles, as the configure sheet shows them in English.
std::string englishTitle(const std::string& code) {
    // Names en.lproj directly, so the user's language plays no part. Without the table or an entry
    // in it, the code serves as its own title.
    const auto table = ns::Bundle::stringsTable(ns::Bundle::main()->resourcePath() / "en.lproj" / "SaverName.strings");
    if (table)
        if (auto it = table->find(code); it != table->end()) return it->second;
    return code;
}

}  // namespace

std::string modesAndKeysHelp() {
    std::string text = "Modes (--mode CODE; without it the stored mode runs):\n";
    // Codes are padded to 22 characters to line up the titles; a longer one is not cut but pushes
    // its title to the right.
    for (const auto& code : saver::registeredModeCodes())
        text += fmt::format("  {:<22} {}\n", code, englishTitle(code));
    text += R"(
Keys while it runs:
  d                      show or hide the rendering data in the info label
  i                      show or hide the version information in the info label
  b                      the next emoji brand
  n                      the next emoji set
  o                      turn the grid (grid modes)
  R                      reset the frame-time averages
  1 ... 9, 0             passed to the mode; no mode takes them yet (a beep)
  r                      new modes on all displays
  s                      a screenshot of the first display into the desktop folder
  ,                      the next mode in the list above (Blank and Random left out),
                         stored as the chosen mode
  p                      pause or resume all displays and the change timer
In a windowed run a key that nothing takes ends the run, as a screen saver ends.
)";
    return text;
}

std::optional<std::string> unknownModeMessage(const std::string& code) {
    const auto codes = saver::registeredModeCodes();
    // The match is exact, including upper and lower case.
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) return std::nullopt;
    std::string known;
    for (const auto& c : codes) known += (known.empty() ? "" : ", ") + c;
    return fmt::format("--mode: \"{}\" is no mode code; the codes are {}", code, known);
}

}  // namespace blinkvista
