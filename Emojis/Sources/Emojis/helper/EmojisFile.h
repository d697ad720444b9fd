// A list of emoji as a small UTF-8 text file, one per line: the emoji's text, a space,
// and its scalars in upper-case hexadecimal inside brackets ("👍🏽 [1F44D 1F3FD]"), so that
// the file reads well in an editor and each line can be checked against itself.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiIdentifier.h"
#include "QuillmarkAll/os/errors/QmError.h"

#include <filesystem>
#include <string>
#include <vector>

namespace emojis {

class EmojisFile {
public:
    class Element {
    public:
        explicit Element(UInt32s uint32s) : uint32s_(std::move(uint32s)) {}
        const UInt32s& uint32s() const { return uint32s_; }
        // The text of the values, U+1F41E for a value that is no scalar.
        std::string string() const { return scalarsString(uint32s_); }
        friend bool operator==(const Element&, const Element&) = default;

    private:
        UInt32s uint32s_;
    };

    // EmojisFile.Lrror.nonMatchingCodePoints(line).
    class Lrror : public qm::Error {
    public:
        static Lrror nonMatchingCodePoints(std::string line);
        const std::string& line() const { return line_; }
        std::string typeName() const override { return "Lrror"; }
        std::string caseText() const override;

    private:
        explicit Lrror(std::string line);
        std::string line_;
    };

    explicit EmojisFile(std::vector<Element> elements) : elements_(std::move(elements)) {}
    static EmojisFile fromEmojis(const std::vector<Emoji>& emojis);
    static EmojisFile fromEids(const std::vector<EmojiIdentifier>& eids);

    const std::vector<Element>& elements() const { return elements_; }
    std::vector<Emoji> emojis() const;
    std::vector<EmojiIdentifier> eids() const;

    // The file's text: the lines joined by line feeds, none after the last.
    std::string text() const;
    // Writes atomically; throws ns::FileError.
    void persistTo(const std::filesystem::path& url) const;
    // Throws ns::FileError, or Lrror for the first line whose hexadecimal list does not
    // give its text.
    static EmojisFile from(const std::filesystem::path& url);

private:
    std::vector<Element> elements_;
};

}  // namespace emojis
