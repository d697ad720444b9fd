// What --help says about the saver itself, beyond the host's options: the mode codes
// that --mode takes with their English titles, and the keys a running saver takes.
#pragma once

#include <optional>
#include <string>

namespace blinkvista {

std::string modesAndKeysHelp();

// None when the registry holds the code; else the message that names every code.
std::optional<std::string> unknownModeMessage(const std::string& code);

}  // namespace blinkvista
