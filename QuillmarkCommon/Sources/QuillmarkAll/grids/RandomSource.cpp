/*
 * Serves 64-bit words from one process-wide source guarded by a mutex. randomWord holds the lock
 * while the installed source, kernel-fed or seeded, advances its state, so the sources have no
 * locking of their own. Replacing the source, and entering or leaving a scope, swap the pointer
 * under the same lock. Nested scopes have to end in reverse order, since each puts back the source
 * it found.
 */
#include "QuillmarkAll/grids/RandomSource.h"

#include "foundation/Fatal.h"

#include <sys/random.h>

#include <cerrno>
#include <mutex>

namespace qm {

std::uint64_t SystemRandomSource::nextWord() {
    // next_ starts at the buffer size, so the first call fills the buffer; after that one fill
    // serves 256 words.
    if (next_ == buffer_.size()) {
        auto* bytes = reinterpret_cast<unsigned char*>(buffer_.data());
        std::size_t filled = 0;
        const std::size_t wanted = sizeof(buffer_);
        while (filled < wanted) {
            // getrandom may deliver fewer bytes than asked for, so the loop continues behind those
            // already filled. A call interrupted by a signal is simply repeated.
            const ssize_t got = getrandom(bytes + filled, wanted - filled, 0);
            if (got < 0) {
                if (errno == EINTR) continue;
                fatal("the system random source failed");
            }
            filled += static_cast<std::size_t>(got);
        }
        next_ = 0;
    }
    return buffer_[next_++];
}

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k has to be in 1...63: with 0 the right shift would be by 64 bits, which is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct ProcessSource {
    std::mutex mutex;
    std::shared_ptr<RandomSource> source = std::make_shared<SystemRandomSource>();
};

ProcessSource& processSource() {
    // Built on first use, so draws made while other static objects are being initialised already
    // find a source.
    static ProcessSource instance;
    return instance;
}

}  // namespace

SeededRandomSource::SeededRandomSource(std::uint64_t seed) {
    // splitmix64 advances seed by reference, so each state word comes from a different input. Its
    // mixing is one-to-one, so the four words differ and can't all be 0, a state the generator
    // would never leave.
    for (auto& word : state_) word = splitmix64(seed);
}

std::uint64_t SeededRandomSource::nextWord() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    // Taken before state_[1] changes below; the order of these updates defines the stream a seed
    // gives.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

std::uint64_t randomWord() {
    auto& p = processSource();
    std::lock_guard lock(p.mutex);
    return p.source->nextWord();
}

void setProcessRandomSource(std::shared_ptr<RandomSource> source) {
    auto& p = processSource();
    std::lock_guard lock(p.mutex);
    // The fallback keeps the pointer from ever being null, which randomWord relies on.
    p.source = source ? std::move(source) : std::make_shared<SystemRandomSource>();
}

ScopedRandomSource::ScopedRandomSource(std::shared_ptr<RandomSource> source) {
    auto& p = processSource();
    std::lock_guard lock(p.mutex);
    // The process source is empty until the next assignment; the lock keeps other threads from
    // seeing that.
    previous_ = std::move(p.source);
    p.source = source ? std::move(source) : std::make_shared<SystemRandomSource>();
}

ScopedRandomSource::ScopedRandomSource(std::uint64_t seed)
    : ScopedRandomSource(std::make_shared<SeededRandomSource>(seed)) {}

ScopedRandomSource::~ScopedRandomSource() {
    auto& p = processSource();
    std::lock_guard lock(p.mutex);
    p.source = std::move(previous_);
}

}  // namespace qm
