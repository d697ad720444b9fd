// Makes the embedded emoji catalogue text from Unicode's emoji-test.txt:
//   emoji-catalogue-generator [emoji-test.txt [output]]
// The defaults are Debian's unicode-data file and emoji-data/FullEmojisData.b64 below
// the current folder. The output is replaced atomically and only when it changed.
#include "Emojis/Base3.h"
#include "Emojis/tooling/CatalogueText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

bool readFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return bool(in) || in.eof();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 || (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "usage: emoji-catalogue-generator [emoji-test.txt [output]]\n";
        return 2;
    }
    const std::filesystem::path input = argc > 1 ? argv[1] : "/usr/share/unicode/emoji/emoji-test.txt";
    const std::filesystem::path output = argc > 2 ? argv[2] : "emoji-data/FullEmojisData.b64";

    std::string source;
    if (!readFile(input, source)) {
        std::cerr << "☢️ cannot read " << input << " (Debian's unicode-data package has it)\n";
        return 1;
    }
    std::string text;
    try {
        text = emojis::CatalogueText::fromEmojiTest(source);
    } catch (const std::exception& e) {
        std::cerr << "☢️ " << input << ": " << e.what() << "\n";
        return 1;
    }

    std::string existing;
    if (readFile(output, existing) && existing == text) {
        std::cout << output.string() << " is up to date (" << text.size() << " characters)\n";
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
    std::cout << "wrote " << output.string() << " (" << text.size() << " characters)\n";
    return 0;
}
