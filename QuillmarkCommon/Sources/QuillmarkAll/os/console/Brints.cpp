/*
 * Prints lists of texts one per line, to standard output or to a logger, and renders
 * BigDescription as text. desc joins what lines returns, so both give the title first and then the
 * pairs in the order they were appended.
 */
#include "QuillmarkAll/os/console/Brints.h"

namespace qm {

void brint(const std::vector<std::string>& texts, const std::optional<std::string>& title,
           const std::optional<std::string>& linePrefix) {
    if (title) printLine(*title + ":");
    for (const auto& t : texts) printLine(linePrefix.value_or("") + t);
}

void bbrint(const oslog::Logger& logger, oslog::Level level, const std::optional<std::string>& title,
            const std::vector<std::string>& texts, const std::optional<std::string>& linePrefix) {
    if (title) logger.log(level, "%s:", *title);
    for (const auto& t : texts) {
        if (linePrefix) logger.log(level, "%s%s", *linePrefix, t);
        else logger.log(level, "%s", t);
    }
}

std::vector<std::string> BigDescription::lines() const {
    std::vector<std::string> out;
    if (title) out.push_back(*title);
    for (const auto& [k, v] : values) out.push_back(k + ": " + v);
    return out;
}

std::string BigDescription::desc() const {
    std::string out;
    const auto all = lines();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The break goes before each line but the first, so the text has no trailing newline and
        // is empty without a title or values.
        if (i) out += '\n';
        out += all[i];
    }
    return out;
}

}  // namespace qm
