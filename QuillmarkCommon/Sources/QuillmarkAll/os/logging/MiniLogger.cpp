/*
 * Formats a name, a level word and a text into one line, with a coloured marker per level.
 * MiniLogger sends it through printLine, while MiniOsLogger hands the pieces to the unified log,
 * where the chosen call also sets the entry's level.
 */
#include "QuillmarkAll/os/logging/MiniLogger.h"

#include "QuillmarkAll/os/console/Console.h"

namespace qm {

namespace {
void say(std::string_view marker, const std::string& name, std::string_view level, std::string_view text) {
    // For the name "Saver", erro("full") prints "🟥 Saver Erro: full".
    printLine(std::string(marker) + " " + name + " " + std::string(level) + ": " + std::string(text));
}
}  // namespace

void MiniLogger::erro(std::string_view text) const { say("🟥", name, "Erro", text); }
void MiniLogger::warn(std::string_view text) const { say("🟨", name, "Warn", text); }
void MiniLogger::succ(std::string_view text) const { say("🟩", name, "Succ", text); }
void MiniLogger::debu(std::string_view text) const { say("⬛️", name, "Debu", text); }
void MiniLogger::info(std::string_view text) const { say("🟦", name, "Info", text); }
void MiniLogger::plai(std::string_view text) const { printLine(name + ": " + std::string(text)); }

// The unified log hides dynamic strings as private unless they are marked public.
void MiniOsLogger::erro(std::string_view text) const { l_.error("🟥 %{public}s Erro: %{public}s", name_, text); }
// Logged at the same level as erro, so only the marker and the word tell the two apart.
void MiniOsLogger::warn(std::string_view text) const { l_.error("🟨 %{public}s Warn: %{public}s", name_, text); }
void MiniOsLogger::succ(std::string_view text) const { l_.log("🟩 %{public}s Succ: %{public}s", name_, text); }
void MiniOsLogger::debu(std::string_view text) const { l_.debug("⬛️ %{public}s Debu: %{public}s", name_, text); }
void MiniOsLogger::info(std::string_view text) const { l_.info("🟦 %{public}s Info: %{public}s", name_, text); }
void MiniOsLogger::plai(std::string_view text) const { l_.log("%s: %{public}s", name_, text); }

}  // namespace qm
