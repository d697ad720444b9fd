// The process's source of random 64-bit words. Every random draw of the library takes its
// words from here. By default the words come from the kernel (getrandom), read in blocks
// and handed out one by one; tests install a seeded source to make draws reproducible.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qm {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // One word with all 64 bits uniform.
    virtual std::uint64_t nextWord() = 0;
};

// The operating system's random bytes, buffered.
class SystemRandomSource final : public RandomSource {
public:
    std::uint64_t nextWord() override;

private:
    std::array<std::uint64_t, 256> buffer_{};
    std::size_t next_ = buffer_.size();
};

// A reproducible stream (xoshiro256**, state spread from the seed with splitmix64).
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed);
    std::uint64_t nextWord() override;

private:
    std::array<std::uint64_t, 4> state_{};
};

// One word from the process source; safe to call from any thread.
std::uint64_t randomWord();

// Replaces the process source; nullptr goes back to the system source.
void setProcessRandomSource(std::shared_ptr<RandomSource> source);

// Installs a source for the lifetime of the object and then restores the previous one.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(std::shared_ptr<RandomSource> source);
    explicit ScopedRandomSource(std::uint64_t seed);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    std::shared_ptr<RandomSource> previous_;
};

}  // namespace qm
