// What the generators share: reading a whole file, and putting a generated text in place
// of the output only when it changed, through a temporary file in the same folder that is
// renamed over it, so that a failed run never leaves half a resource behind.
#pragma once

#include "foundation/DataFiles.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace generated {

inline bool readFile(const std::filesystem::path& path, std::string& out) {
    try {
        out = ns::readString(path);
        return true;
    } catch (const ns::FileError&) {
        return false;
    }
}

// The program's exit status: 0 when the output holds the text (written or already so).
// note follows the output's name in the report line.
inline int replaceIfChanged(const std::filesystem::path& output, const std::string& text, const std::string& note = "") {
    std::string existing;
    if (readFile(output, existing) && existing == text) {
        std::cout << output.string() << " is up to date" << note << "\n";
        return 0;
    }
    try {
        ns::writeString(text, output, ns::WritingOptions::atomic);
    } catch (const ns::FileError& e) {
        std::cerr << "☢️ cannot replace " << output << ": " << e.code().message() << "\n";
        return 1;
    }
    std::cout << "wrote " << output.string() << note << "\n";
    return 0;
}

}  // namespace generated
