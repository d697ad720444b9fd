/*
 * Keeps styled text as a list of runs and changes attributes over ranges by rebuilding that list.
 * Text is stored in UTF-8 but positions count UTF-16 units, so length, spans and addAttributes
 * convert each run and add up the sizes. No run is ever empty: the constructor skips empty text
 * and addAttributes drops empty pieces, which is why empty can look at the list alone.
 */
#include "coregraphics/appkit/AttributedString.h"

#include "text/Utf8.h"

#include <algorithm>

namespace ns {

AttributedString::AttributedString(std::string text, StringAttributes attributes) {
    if (!text.empty()) runs_.push_back(Run{std::move(text), std::move(attributes)});
}

std::string AttributedString::string() const {
    std::string out;
    for (const auto& run : runs_) out += run.text;
    return out;
}

bool AttributedString::empty() const {
    return runs_.empty();
}

void AttributedString::append(const AttributedString& other) {
    runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
}

long AttributedString::length() const {
    long n = 0;
    for (const auto& run : runs_) n += long(text::utf16(run.text).size());
    return n;
}

std::vector<AttributedString::Span> AttributedString::spans() const {
    std::vector<Span> out;
    long at = 0;
    for (const auto& run : runs_) {
        // For the runs "a" and "😀b" the spans are (0, 1) and (1, 3), as the emoji takes two units.
        const long n = long(text::utf16(run.text).size());
        out.push_back({at, n, run.attributes});
        at += n;
    }
    return out;
}

void AttributedString::addAttributes(long location, long length, const std::function<void(StringAttributes&)>& change) {
    const long total = this->length();
    const long start = std::clamp<long>(location, 0, total);
    const long end = std::clamp<long>(location + std::max<long>(length, 0), start, total);
    if (start == end) return;
    std::vector<Run> out;
    long at = 0;
    for (auto& run : runs_) {
        const std::u16string units = text::utf16(run.text);
        const long n = long(units.size());
        // The range in this run's own units. For runs of 3 and 4 units and the range 2 to 5, the
        // first run gets 2 to 3 and the second 0 to 2; a run outside the range gets a equal to b
        // and is copied unchanged.
        const long a = std::clamp<long>(start - at, 0, n);
        const long b = std::clamp<long>(end - at, 0, n);
        auto piece = [&](long from, long to, bool changed) {
            if (from >= to) return;
            Run r{text::fromUtf16(std::u16string_view(units).substr(std::size_t(from), std::size_t(to - from))),
                  run.attributes};
            if (changed) change(r.attributes);
            out.push_back(std::move(r));
        };
        // A cut inside a surrogate pair moves to the pair's start.
        auto whole = [&](long i) {
            return (i > 0 && i < n && units[std::size_t(i)] >= 0xDC00 && units[std::size_t(i)] <= 0xDFFF) ? i - 1 : i;
        };
        // For a lone "😀", the range 0 to 1 shrinks to nothing, while 1 to 2 grows to the whole
        // emoji.
        const long wa = whole(a), wb = whole(b);
        piece(0, wa, false);
        piece(wa, wb, true);
        piece(wb, n, false);
        at += n;
    }
    // The runs are replaced only here, so an exception from the block leaves the string as it was.
    runs_ = std::move(out);
}

}  // namespace ns
