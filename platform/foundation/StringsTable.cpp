/*
 * Turns the bytes of a strings table into key and value pairs. parseStringsTable picks the
 * encoding from the byte order mark, brings the text to UTF-8 and hands it to Parser, which reads
 * entries of the form key = value; or key; with blanks and comments between tokens. The parser's
 * helpers share one cursor and return false after noting an error, which parse turns into a
 * problem with a line number. Entries read before the error stay in the result.
 */
#include "foundation/StringsTable.h"

#include <cstdint>
#include <fmt/format.h>

namespace ns {

namespace {

// Writes one code point in one to four bytes: U+20AC becomes E2 82 AC. Surrogates are not checked
// here, so callers replace lone ones with U+FFFD first.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 text to UTF-8; unpaired surrogates become U+FFFD.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) -> char16_t {
        auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    };
    for (std::size_t i = 0; i < units; ++i) {
        char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra increment then skips
            // the low half.
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Holds only a view, so the text must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    StringsTableParse parse() {
        StringsTableParse result;
        for (;;) {
            if (!skipBlanks()) return fail(result);
            // The end of the text is accepted only here, between entries; later in an entry it is
            // an error.
            if (at_ >= text_.size()) return result;
            std::string key, value;
            if (!token(key)) return fail(result);
            if (!skipBlanks()) return fail(result);
            if (peek() == ';') {
                ++at_;
                // A key alone stands for itself, and a repeated key takes its latest value.
                result.entries.insert_or_assign(key, key);
                continue;
            }
            if (peek() != '=') return fail(result, "expected \"=\" or \";\"");
            ++at_;
            if (!skipBlanks() || !token(value)) return fail(result);
            if (!skipBlanks()) return fail(result);
            if (peek() != ';') return fail(result, "expected \";\"");
            ++at_;
            result.entries.insert_or_assign(std::move(key), std::move(value));
        }
    }

private:
    // Gives NUL at the end of the text, which matches none of the characters the callers test for,
    // so they need no bounds check of their own.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    StringsTableParse& fail(StringsTableParse& result, std::string what = {}) {
        if (what.empty()) what = error_.empty() ? "unexpected text" : error_;
        result.problem = fmt::format("{} at line {}", what, lineOf(errorAt_ ? errorAt_ : at_));
        return result;
    }

    int lineOf(std::size_t position) const {
        int line = 1;
        for (std::size_t i = 0; i < position && i < text_.size(); ++i)
            if (text_[i] == '\n') ++line;
        return line;
    }

    bool skipBlanks() {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else if (text_.substr(at_, 2) == "/*") {
                auto end = text_.find("*/", at_ + 2);
                if (end == std::string_view::npos) {
                    error_ = "unterminated comment";
                    errorAt_ = at_;
                    return false;
                }
                at_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // A slash counts as a word character, and comments are looked for only between tokens, so a//b
    // is one unquoted word.
    static bool wordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '$' || c == ':' || c == '/' || c == '-';
    }

    bool token(std::string& out) {
        if (peek() == '"') return quoted(out);
        std::size_t start = at_;
        while (at_ < text_.size() && wordChar(text_[at_])) ++at_;
        if (at_ == start) {
            error_ = "expected a key or value";
            errorAt_ = at_;
            return false;
        }
        out.assign(text_.substr(start, at_ - start));
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads from the opening quote through the closing one, keeping raw line breaks. A high
    // surrogate from a \U escape waits in pendingHigh: a low one escaped right after it completes
    // the pair, while any other character or the closing quote first turns it into U+FFFD.
    bool quoted(std::string& out) {
        const std::size_t start = at_++;
        char16_t pendingHigh = 0;
        auto flushHigh = [&] {
            if (pendingHigh) appendUtf8(out, 0xFFFD);
            pendingHigh = 0;
        };
        while (at_ < text_.size()) {
            char c = text_[at_++];
            if (c == '"') {
                flushHigh();
                return true;
            }
            if (c != '\\') {
                flushHigh();
                out += c;
                continue;
            }
            // A backslash as the last character leaves the string unterminated.
            if (at_ >= text_.size()) break;
            char e = text_[at_++];
            if (e == 'U' || e == 'u') {
                char32_t unit = 0;
                int n = 0;
                while (n < 4 && at_ < text_.size() && hexDigit(text_[at_]) >= 0) unit = unit * 16 + hexDigit(text_[at_++]), ++n;
                if (n == 0) {
                    error_ = "bad \\U escape";
                    errorAt_ = at_;
                    return false;
                }
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // After two high halves in a row, the first can no longer find its partner.
                    flushHigh();
                    pendingHigh = char16_t(unit);
                } else if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh) {
                    appendUtf8(out, 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00));
                    pendingHigh = 0;
                } else {
                    flushHigh();
                    appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
                }
                continue;
            }
            flushHigh();
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'v': out += '\v'; break;
                case '0': out += '\0'; break;
                default: out += e;  // \" \\ \' and any other character stand for themselves
            }
        }
        error_ = "unterminated string";
        errorAt_ = start;
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
    std::size_t errorAt_ = 0;
};

}  // namespace

StringsTableParse parseStringsTable(std::string_view bytes) {
    std::string text;
    // The mark is cut off in each case, since it is neither a blank nor a word character and would
    // stop the parser at the first key. Bytes without a mark are taken as UTF-8 unchanged.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        text = fromUtf16(bytes.substr(2), false);
    else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF)
        text = fromUtf16(bytes.substr(2), true);
    else if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = std::string(bytes.substr(3));
    else
        text = std::string(bytes);
    return Parser(text).parse();
}

}  // namespace ns
