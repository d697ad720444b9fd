/*
 * Gives the current thread a short name and turns call-stack text into records.
 * callStackSymbolsParsed takes the stack and passes its lines to parseCallStackLines, which drops
 * the first and sends the others one by one through parseBacktraceSymbol. That parser splits at
 * blanks and lets readInteger check the numeric fields. No state is kept between calls.
 */
#include "QuillmarkAll/foundation/Thread+Quillmark.h"

#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/text/String+Search.h"
#include "foundation/Dispatch.h"
#include "foundation/Thread.h"
#include "text/Utf8.h"

#include <charconv>
#include <cstdio>

namespace qm {

namespace {

// An empty label or one that is not UTF-8 counts as no name, so currentGoodName goes on to the
// address.
std::optional<std::string> currentQueueName() {
    auto label = dispatch::Queue::currentLabel();
    if (!label || label->empty() || !text::isValidUtf8(*label)) return std::nullopt;
    return label;
}

// The platform's integer reading: an optional sign, then digits of the base only.
template <typename T>
std::optional<T> readInteger(std::string_view text, int base) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (negative) {
            if (magnitude > max + 1) return std::nullopt;
            // Subtracting 1 before the cast and again after it avoids overflow at the lowest
            // value: for int64 a magnitude of 2^63 becomes 2^63-1, then -(2^63-1), then -2^63.
            // "-0" wraps round and still comes out as 0.
            return static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
        }
        if (magnitude > max) return std::nullopt;
        return static_cast<T>(magnitude);
    } else {
        if (negative && magnitude != 0) return std::nullopt;
        return static_cast<T>(magnitude);
    }
}

}  // namespace

std::string currentGoodName() {
    if (ns::Thread::isMainThread()) return "MT";
    ns::Thread& thread = ns::Thread::current();
    if (std::string name = thread.name(); !name.empty()) return name;
    if (auto queue = currentQueueName()) return "Q:" + *queue;
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(&thread));
    return text;
}

std::optional<QmBacktraceSymbol> parseBacktraceSymbol(const std::string& line) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Blanks in a row yield no pieces, so "0   App" gives "0" and "App".
    for (const StringRange& space : ranges(line, " ")) {
        if (space.lower.offset > start) pieces.push_back(line.substr(start, space.lower.offset - start));
        start = space.upper.offset;
    }
    pieces.push_back(line.substr(start));  // kept even when empty

    // "-[Foo bar]" arrives as two pieces and becomes "-[Foobar]"; the erase puts "+" back at index
    // 4, where the next test looks for it.
    if (pieces.size() == 7) {
        pieces[3] += pieces[4];
        pieces.erase(pieces.begin() + 4);
    }
    if (pieces.size() == 6 && pieces[4] == "+") {
        const auto position = readInteger<std::int64_t>(pieces[0], 10);
        const bool hexPrefix = pieces[2].size() > 2 && pieces[2].compare(0, 2, "0x") == 0;
        const auto address = hexPrefix ? readInteger<std::uint64_t>(std::string_view(pieces[2]).substr(2), 16) : std::nullopt;
        const auto plusValue = readInteger<std::int64_t>(pieces[5], 10);
        if (position && address && plusValue) return QmBacktraceSymbol(*position, pieces[1], *address, pieces[3], *plusValue);
    }
    printLine("Thread.parseBacktraceSymbol: Cannot parse \"" + line + "\"");
    return std::nullopt;
}

// Must stay a real frame: parseCallStackLines drops the first line as this function's own, and if
// this were inlined, the caller's frame would be lost instead.
__attribute__((noinline)) std::vector<QmBacktraceSymbol> callStackSymbolsParsed() {
    auto records = detail::parseCallStackLines(ns::Thread::callStackSymbols());
    asm volatile("" ::: "memory");  // keeps this frame on the stack it reports
    return records;
}

std::vector<QmBacktraceSymbol> detail::parseCallStackLines(const std::vector<std::string>& lines) {
    std::vector<QmBacktraceSymbol> records;
    // Also keeps size() - 1 below from wrapping round for an empty list.
    if (lines.size() <= 1) return records;
    records.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (auto record = parseBacktraceSymbol(lines[i])) records.push_back(std::move(*record));
        else records.emplace_back(-1, "", 0, lines[i], 0);
    }
    return records;
}

}  // namespace qm
