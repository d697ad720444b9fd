// What the generators share: reading a whole file, and putting a generated text in place
// of the output only when it changed, through a temporary file in the same folder that is
// renamed over it, so that a failed run never leaves half a resource behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace generated {

inline bool readFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return bool(in) || in.eof();
}

// The program's exit status: 0 when the output holds the text (written or already so).
// note follows the output's name in the report line.
inline int replaceIfChanged(const std::filesystem::path& output, const std::string& text, const std::string& note = "") {
    std::string existing;
    if (readFile(output, existing) && existing == text) {
        std::cout << output.string() << " is up to date" << note << "\n";
        return 0;
    }
    const auto temporary = output.parent_path() / ("." + output.filename().string() + ".tmp" + std::to_string(::getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        if (!out.flush()) {
            std::cerr << "☢️ cannot write " << temporary << "\n";
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        std::cerr << "☢️ cannot replace " << output << "\n";
        return 1;
    }
    std::cout << "wrote " << output.string() << note << "\n";
    return 0;
}

}  // namespace generated
