// Debug and log renderings of sequences: one line per element (after an optional title
// line "Title (count=n):"), printed with qmPrind as a single write to standard output;
// a word list joined into an enumeration; bytes as hexadecimal text.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "QuillmarkAll/text/Sequence+Indexing.h"
#include "QuillmarkAll/text/TextForm.h"

namespace qm {

template <typename R>
concept MapLike = requires {
    typename std::remove_cvref_t<R>::key_type;
    typename std::remove_cvref_t<R>::mapped_type;
};

// Sequences other than dictionaries.
template <typename R>
concept RenderableSequence = Sequence<R> && !MapLike<R>;

namespace detail {
inline std::string titleLine(const std::string& title, std::size_t count) {
    return title + " (count=" + std::to_string(count) + "):";
}
// The lines joined by line feeds and one final line feed, in one write.
void printLines(const std::vector<std::string>& lines);
}  // namespace detail

// Lines from (position, element).
template <RenderableSequence R, typename F>
    requires std::invocable<F&, Int, const ElementOf<R>&>
std::vector<std::string> qmRender(R&& r, const std::optional<std::string>& title, F&& formatClosure) {
    std::vector<std::string> lines;
    // The count is taken from a copy first, so the sequence is walked twice with a title.
    if (title) lines.push_back(detail::titleLine(*title, makeArray(r).size()));
    Int position = 0;
    for (auto&& e : r) lines.push_back(std::string(formatClosure(position++, e)));
    return lines;
}

template <RenderableSequence R>
std::vector<std::string> qmRender(R&& r, const std::optional<std::string>& title, bool showLineNumbers,
                                  const std::optional<std::string>& terminator) {
    return qmRender(r, title, [&](Int position, const ElementOf<R>& e) {
        std::string line = showLineNumbers ? std::to_string(position) + ": " + textForm(e) : textForm(e);
        if (terminator) line += *terminator;
        return line;
    });
}

template <RenderableSequence R>
std::vector<std::string> qmRender(R&& r, const std::optional<std::string>& title) {
    return qmRender(r, title, true, std::nullopt);
}

template <RenderableSequence R>
std::vector<std::string> qmRender(R&& r) {
    return qmRender(r, std::nullopt);
}

template <RenderableSequence R>
void qmPrind(R&& r) { detail::printLines(qmRender(r)); }
template <RenderableSequence R>
void qmPrind(R&& r, const std::optional<std::string>& title) { detail::printLines(qmRender(r, title)); }
template <RenderableSequence R, typename F>
    requires std::invocable<F&, Int, const ElementOf<R>&>
void qmPrind(R&& r, const std::optional<std::string>& title, F&& formatClosure) {
    detail::printLines(qmRender(r, title, formatClosure));
}
template <RenderableSequence R>
void qmPrind_plain(R&& r, const std::optional<std::string>& title) {
    detail::printLines(qmRender(r, title, false, std::nullopt));
}
template <RenderableSequence R>
void qmPrind(R&& r, const std::optional<std::string>& title, bool showLineNumbers) {
    detail::printLines(qmRender(r, title, showLineNumbers, std::nullopt));
}
template <RenderableSequence R>
void qmPrind(R&& r, const std::optional<std::string>& title, bool showLineNumbers,
             const std::optional<std::string>& terminator) {
    detail::printLines(qmRender(r, title, showLineNumbers, terminator));
}

// "a, b and c": fewer than three words are joined with the final text alone.
template <Sequence R>
    requires std::convertible_to<ElementOf<R>, std::string_view>
std::string joinWithCommaAndText(R&& r, std::string_view separator, std::string_view andText) {
    std::vector<std::string> words;
    for (auto&& e : r) words.emplace_back(std::string_view(e));
    std::string out;
    if (words.size() < 3) {
        for (std::size_t i = 0; i < words.size(); ++i) out += (i ? std::string(andText) : std::string()) + words[i];
        return out;
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) out += (i ? std::string(separator) : std::string()) + words[i];
    return out + std::string(andText) + words.back();
}

template <typename R>
concept ByteSequence = Sequence<R> && std::same_as<ElementOf<R>, std::uint8_t>;

namespace detail {
std::string hexBytes(const std::vector<std::uint8_t>& bytes, std::optional<Int> blockSize, std::optional<Int> limit,
                     bool uppercased);
}

// Two digits per byte, a space before every block of blockSize bytes (when at least 1),
// "..." after `limit` bytes when more follow. A limit below 1 stops the process.
template <ByteSequence R>
std::string makeHexString(R&& bytes, std::optional<Int> blockSize, std::optional<Int> limit, bool uppercased) {
    return detail::hexBytes(makeArray(bytes), blockSize, limit, uppercased);
}

template <ByteSequence R>
std::string makeHexString(R&& bytes) {
    return makeHexString(bytes, std::nullopt, std::nullopt, false);
}

}  // namespace qm
