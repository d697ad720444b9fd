/*
 * Assembles each result completely in memory before it leaves: printLines hands its block to
 * standard output in one call, hexBytes returns its text.
 */
#include "QuillmarkAll/text/Sequence+Rendering.h"

#include <cstdio>

namespace qm::detail {

void printLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    // Added for an empty list too, which therefore prints one blank line.
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes, std::optional<Int> blockSize, std::optional<Int> limit,
                     bool uppercased) {
    precondition(!limit || *limit >= 1, "makeHexString: limit must be at least 1");
    static constexpr char lower[] = "0123456789abcdef";
    static constexpr char upper[] = "0123456789ABCDEF";
    const char* digits = uppercased ? upper : lower;
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const Int position = static_cast<Int>(i);
        // Tested before the block separator, so no space precedes the dots: bytes 01 02 03 with
        // blockSize 2 and limit 2 give "0102...".
        if (limit && position >= *limit) {
            out += "...";
            break;
        }
        if (blockSize && *blockSize >= 1 && position > 0 && position % *blockSize == 0) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace qm::detail
