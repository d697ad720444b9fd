/*
 * Orders two texts by the rules of the default locale through ICU collators, each kept for the
 * life of the program together with its own lock. The plain comparison settles a tie by the
 * canonical order. The case-insensitive ones let a tie stand and turn to the canonical order only
 * when no collator could be made. The collators are created on first use, so a later change of the
 * default locale does not reach them.
 */
#include "text/Collation.h"

#include "text/Normalization.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>
#include <string>
#include <mutex>

namespace text {

namespace {

struct SharedCollator {
    std::mutex mutex;
    std::unique_ptr<icu::Collator> collator;

    SharedCollator() {
        UErrorCode status = U_ZERO_ERROR;
        // The C and POSIX locales collate by code point; people's texts sort by the root
        // collation there instead.
        const icu::Locale& wanted = icu::Locale::getDefault();
        const std::string name = wanted.getName();
        const bool posix = name.empty() || name == "en_US_POSIX" || name == "c" || name == "C";
        collator.reset(icu::Collator::createInstance(posix ? icu::Locale::getRoot() : wanted, status));
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        // A null collator means that even the root rules failed to load; the comparisons test for
        // it before they use it.
        if (U_FAILURE(status)) collator.reset();
    }
};

SharedCollator& shared() {
    static SharedCollator instance;
    return instance;
}

// Case differences ignored (secondary strength); the standard form also orders digits
// by their numeric value, as a file browser does.
SharedCollator& caseInsensitive(bool numeric) {
    // Two collators, so that no call has to switch an attribute. They are set up inside call_once,
    // before a caller gets a reference, which is why no lock is taken here.
    static SharedCollator plain, digits;
    static std::once_flag once;
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        for (auto* c : {&plain, &digits}) {
            if (!c->collator) continue;
            // Accents still count at this strength: "e" and "é" differ, "A" and "a" do not.
            c->collator->setStrength(icu::Collator::SECONDARY);
            // With this on, "file2" sorts before "file10" because 2 is less than 10; without it
            // "1" sorts before "2" and "file10" comes first.
            if (c == &digits) c->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        }
    });
    return numeric ? digits : plain;
}

int compareWith(SharedCollator& s, std::string_view a, std::string_view b) {
    constexpr std::size_t limit = 0x7FFFFFFF;
    // StringPiece is given a 32-bit length, hence the limit. The 0 returned here looks the same to
    // the caller as a tie.
    if (!s.collator || a.size() > limit || b.size() > limit) return 0;
    std::lock_guard lock(s.mutex);
    UErrorCode status = U_ZERO_ERROR;
    const auto order = s.collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                               icu::StringPiece(b.data(), int32_t(b.size())), status);
    if (U_FAILURE(status)) return 0;
    return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

}  // namespace

int localizedCompare(std::string_view a, std::string_view b) {
    auto& s = shared();
    int result = 0;
    constexpr std::size_t limit = 0x7FFFFFFF;
    if (s.collator && a.size() <= limit && b.size() <= limit) {
        // A collator is not safe to share between threads without a lock.
        std::lock_guard lock(s.mutex);
        UErrorCode status = U_ZERO_ERROR;
        const auto order = s.collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                                   icu::StringPiece(b.data(), int32_t(b.size())), status);
        if (U_SUCCESS(status)) result = order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
    }
    return result != 0 ? result : canonicalCompare(a, b);
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    const int r = compareWith(caseInsensitive(false), a, b);
    // A 0 from a working collator is an answer, as for "A" and "a", and must not be overruled by
    // the canonical order.
    return r != 0 || shared().collator ? r : canonicalCompare(a, b);
}

int localizedStandardCompare(std::string_view a, std::string_view b) {
    const int r = compareWith(caseInsensitive(true), a, b);
    return r != 0 || shared().collator ? r : canonicalCompare(a, b);
}

}  // namespace text
