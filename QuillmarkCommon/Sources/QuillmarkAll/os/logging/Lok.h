// Per-file loggers. Each source file keeps one logger, made on first use:
//     static const oslog::Logger& lok() { static const oslog::Logger l("eu.quillmark.common", "Category"); return l; }
// Lok makes loggers with the application's own subsystem.
#pragma once

#include "foundation/OSLog.h"

#include <string>

namespace qm {

class Lok {
public:
    Lok() = delete;

    // The application's subsystem: at first use the main bundle's identifier, or
    // "lokWithoutBundle" without one. Assign it before loggers are made from it.
    static std::string subsystem();
    static void setSubsystem(std::string subsystem);

    // A new logger with the current subsystem and the category.
    static oslog::Logger factory(const std::string& category);
    // One shared logger of category "q", with the subsystem at the moment it was made.
    static const oslog::Logger& q();
};

}  // namespace qm
