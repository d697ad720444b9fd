// Makes the embedded emoji catalogue text from Unicode's emoji-test.txt:
//   emoji-catalogue-generator [emoji-test.txt [output]]
// The defaults are Debian's unicode-data file and emoji-data/FullEmojisData.b64 below
// the current folder. The output is replaced atomically and only when it changed.
#include "Emojis/Base3.h"
#include "Emojis/tooling/CatalogueText.h"
#include "foundation/ProcessInfo.h"
#include "tools/GeneratedFile.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    ns::startProgram(argc, argv);
    if (argc > 3 || (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "usage: emoji-catalogue-generator [emoji-test.txt [output]]\n";
        return 2;
    }
    const std::filesystem::path input = argc > 1 ? argv[1] : "/usr/share/unicode/emoji/emoji-test.txt";
    const std::filesystem::path output = argc > 2 ? argv[2] : "emoji-data/FullEmojisData.b64";

    std::string source;
    if (!generated::readFile(input, source)) {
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

    return generated::replaceIfChanged(output, text, " (" + std::to_string(text.size()) + " characters)");
}
