/*
 * Splits UTF-8 text into extended grapheme clusters and converts between character and byte
 * offsets. The public functions drive a walker from byte 0: next() returns the end of the
 * character at a position, which is also the start of the one after it. It settles pairs of ASCII
 * bytes itself and asks a break iterator shared by the thread's walkers for the rest. The walker
 * that last pointed this iterator at its text is recorded as the owner, and another one has to
 * take it back before using it.
 */
#include "text/Characters.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace text {

namespace {

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80.
bool isAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }

// One character break iterator per thread; creating one costs far more than a search.
// Walkers may nest (a visitor that counts characters itself), so a walker that finds
// the iterator pointed at another text points it back before going on.
class ClusterWalker {
public:
    explicit ClusterWalker(std::string_view text) : text_(text) {}
    ~ClusterWalker() {
        if (opened_) {
            if (owner() == this) {
                // Point the shared iterator away from our bytes before they may go.
                UErrorCode status = U_ZERO_ERROR;
                UText empty = UTEXT_INITIALIZER;
                utext_openUTF8(&empty, "", 0, &status);
                // setText keeps a shallow clone of the UText, so `empty` can be closed at once,
                // whereas a clone of ut_ would still refer to our bytes after utext_close.
                if (auto* it = iterator()) it->setText(&empty, status);
                utext_close(&empty);
                owner() = nullptr;
            }
            utext_close(&ut_);
        }
    }
    ClusterWalker(const ClusterWalker&) = delete;
    ClusterWalker& operator=(const ClusterWalker&) = delete;

    // The end of the character that starts at `pos` (a boundary below the text's size).
    std::size_t next(std::size_t pos) {
        const std::size_t n = text_.size();
        // An ASCII byte before a non-ASCII one still goes to ICU, because a combining mark may
        // follow: "e" and U+0301 are one character of three bytes.
        if (isAsciiByte(text_[pos]) && (pos + 1 == n || isAsciiByte(text_[pos + 1]))) {
            return (text_[pos] == '\r' && pos + 1 < n && text_[pos + 1] == '\n') ? pos + 2 : pos + 1;
        }
        icu::BreakIterator* it = ensureText();
        // Without an iterator the rest of the text counts as one character, so the callers still
        // reach the end.
        if (!it) return n;
        std::int32_t end;
        // With icuAt_ at 10 and pos at 14, next() passes the boundaries up to 14 and stops at the
        // first one above it.
        if (icuAt_ != npos && icuAt_ <= pos && pos - icuAt_ <= catchUpLimit) {
            // A short ASCII run since the iterator's last boundary: stepping over it is
            // cheaper than following(), which re-synchronises from an arbitrary offset.
            do end = it->next();
            while (end != icu::BreakIterator::DONE && static_cast<std::size_t>(end) <= pos);
        } else {
            end = it->following(static_cast<std::int32_t>(pos));
        }
        // The result must lie above pos, or the callers' loops would not end.
        if (end == icu::BreakIterator::DONE || static_cast<std::size_t>(end) <= pos) end = static_cast<std::int32_t>(n);
        icuAt_ = static_cast<std::size_t>(end);
        return icuAt_;
    }

private:
    static icu::BreakIterator* iterator() {
        thread_local std::unique_ptr<icu::BreakIterator> instance = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status)) it.reset();
            return it;
        }();
        return instance.get();
    }

    // Walkers are told apart by address, so the destructor has to clear this: a later walker at
    // the same address would otherwise pass for the owner.
    static const ClusterWalker*& owner() {
        thread_local const ClusterWalker* current = nullptr;
        return current;
    }

    icu::BreakIterator* ensureText() {
        icu::BreakIterator* it = iterator();
        if (!it) return nullptr;
        if (owner() != this) {
            UErrorCode status = U_ZERO_ERROR;
            if (!opened_) {
                utext_openUTF8(&ut_, text_.data(), static_cast<std::int64_t>(text_.size()), &status);
                if (U_FAILURE(status)) return nullptr;
                // Set only after a successful open, since the destructor closes ut_ on the
                // strength of it.
                opened_ = true;
            }
            it->setText(&ut_, status);
            if (U_FAILURE(status)) return nullptr;
            owner() = this;
            // The iterator's position is no longer one from this walk, so the next step must go
            // through following().
            icuAt_ = static_cast<std::size_t>(-1);
        }
        return it;
    }

    std::string_view text_;
    UText ut_ = UTEXT_INITIALIZER;
    bool opened_ = false;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t catchUpLimit = 32;
    std::size_t icuAt_ = npos;
};

}  // namespace

void forEachCharacterEnd(std::string_view text, const std::function<bool(std::size_t)>& visit) {
    ClusterWalker walker(text);
    for (std::size_t pos = 0; pos < text.size();) {
        pos = walker.next(pos);
        if (!visit(pos)) return;
    }
}

std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> bounds;
    bounds.reserve(text.size() + 1);
    bounds.push_back(0);
    ClusterWalker walker(text);
    for (std::size_t pos = 0; pos < text.size();) {
        pos = walker.next(pos);
        bounds.push_back(pos);
    }
    return bounds;
}

std::vector<std::string_view> characterViews(std::string_view text) {
    std::vector<std::string_view> out;
    ClusterWalker walker(text);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = walker.next(pos);
        out.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    ClusterWalker walker(text);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = walker.next(pos);
        out.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    ClusterWalker walker(text);
    for (std::size_t pos = 0; pos < text.size(); ++count) pos = walker.next(pos);
    return count;
}

std::optional<std::size_t> byteOffset(std::string_view text, std::size_t characterOffset) {
    ClusterWalker walker(text);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < characterOffset; ++i) {
        // For "ab", offset 2 leaves the loop at byte 2, while offset 3 finds pos at the end in its
        // third pass and gives nothing.
        if (pos >= text.size()) return std::nullopt;
        pos = walker.next(pos);
    }
    return pos;
}

std::size_t characterOffset(std::string_view text, std::size_t byteOffset) {
    std::size_t count = 0;
    ClusterWalker walker(text);
    // An offset inside a character counts that character: byte 1 of "e" plus U+0301 gives 1.
    for (std::size_t pos = 0; pos < text.size() && pos < byteOffset; ++count) pos = walker.next(pos);
    return count;
}

std::string_view firstCharacter(std::string_view text) {
    // next() reads the byte at its position, so it needs at least one.
    if (text.empty()) return text;
    ClusterWalker walker(text);
    return text.substr(0, walker.next(0));
}

}  // namespace text
