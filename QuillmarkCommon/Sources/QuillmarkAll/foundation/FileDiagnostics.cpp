/*
 * Prints console lines and turns an exception into one of three texts. The text functions test the
 * dynamic type, file errors first, and fall back to a general form for the rest.
 */
#include "QuillmarkAll/foundation/FileDiagnostics.h"

#include "QuillmarkAll/foundation/QuillmarkFileManagerError.h"
#include "QuillmarkAll/os/QuillmarkCoding.h"
#include "QuillmarkAll/os/logging/Logging.h"
#include "foundation/FileManager.h"

#include <iostream>

namespace qm::filediag {

// Flushed per line, so the text isn't left in the buffer if the program stops.
void printLine(std::string_view text) { std::cout << text << '\n' << std::flush; }

void importantLog(std::string_view text) { QuillmarkCoding::importantLog(text); }

void printRed(std::string_view text) { qlog::red(text); }

std::string describe(const std::exception& error) {
    if (auto* file = dynamic_cast<const ns::FileError*>(&error)) return file->localizedDescription();
    if (auto* own = dynamic_cast<const QuillmarkFileManagerError*>(&error)) return own->message();
    return error.what();
}

std::string fullTextOf(const std::exception& error) {
    if (auto* file = dynamic_cast<const ns::FileError*>(&error)) return file->description();
    // Tests the library's base Error, where describe tests for QuillmarkFileManagerError alone;
    // other library errors thus give their case text here but what() there.
    if (auto* own = dynamic_cast<const Error*>(&error)) return own->caseText();
    return error.what();
}

std::string properLine(const std::exception& error) {
    if (auto* file = dynamic_cast<const ns::FileError*>(&error))
        return file->localizedDescription() + " [[ns.FileError." + file->description() + "]]";
    return qm::properDescription(error);
}

const oslog::Logger& fileManagerLogger() {
    static const oslog::Logger logger("eu.quillmark.common", "FileManager");
    return logger;
}

}  // namespace qm::filediag
