// A set of the bit positions 0 to size - 1, fixed in size when made, stored in 64-bit
// words. Bits above the size are kept 0 by every operation that could set them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

class BitSet {
public:
    struct Run {
        bool value;
        Int first;
        Int last;
        friend bool operator==(const Run&, const Run&) = default;
    };

    // The value sets bits 0 upwards from its least significant bit; the size is its width.
    explicit BitSet(Int size);
    static BitSet fromValue(std::uint8_t value) { return BitSet(8, {value}); }
    static BitSet fromValue(std::uint16_t value) { return BitSet(16, {value}); }
    static BitSet fromValue(std::uint32_t value) { return BitSet(32, {value}); }
    static BitSet fromValue(std::uint64_t value) { return BitSet(64, {value}); }
    static BitSet allZeros() { return BitSet(Int{64}); }
    static BitSet fromBitCoded(std::string_view text);
    static BitSet fromHexCoded(std::string_view text);

    // The coded form: "size" and "words". A size below 1, a word count that does not fit
    // the size, or bits above the size are refused rather than trusted.
    nlohmann::json toJson() const;
    static BitSet fromJson(const nlohmann::json& json);

    Int size() const { return size_; }
    const std::vector<std::uint64_t>& words() const { return words_; }

    bool operator[](Int index) const { return isSet(index); }
    bool isSet(Int index) const;
    void set(Int index);
    void clear(Int index);
    void set(Int index, bool value) { value ? set(index) : clear(index); }
    bool flip(Int index);

    void setAll();
    void clearAll();
    Int cardinality() const;
    bool all1() const;
    bool any1() const;
    bool all0() const;
    std::vector<Run> continuousRanges() const;

    friend BitSet operator&(const BitSet& a, const BitSet& b);
    friend BitSet operator|(const BitSet& a, const BitSet& b);
    friend BitSet operator^(const BitSet& a, const BitSet& b);
    BitSet operator~() const;
    BitSet operator<<(Int amount) const;
    BitSet operator>>(Int amount) const;
    // The sizes take no part: equal words are equal sets.
    friend bool operator==(const BitSet& a, const BitSet& b) { return a.words_ == b.words_; }
    std::size_t hashValue() const;

    std::string description() const;
    std::string makeBitCodeString() const;
    std::string makeHexCodeString() const;
    std::string hexDescription() const;
    // The text's value goes into word 0 and the other words become 0. Texts that are no
    // binary (or hexadecimal) number of 64 bits at most leave the set as it is.
    void setToBitCoded(std::string_view text);
    void setToHexCoded(std::string_view text);

private:
    BitSet(Int size, std::vector<std::uint64_t> words) : size_(size), words_(std::move(words)) {}
    void checkIndex(Int index) const;
    Int validBitsOfLastWord() const { return size_ - 64 * (static_cast<Int>(words_.size()) - 1); }
    std::uint64_t lastWordMask() const;
    void maskLastWord();
    void setToValue(std::string_view text, int base);
    template <typename Op>
    static BitSet combine(const BitSet& a, const BitSet& b, Op op);

    Int size_;
    std::vector<std::uint64_t> words_;
};

// The lowest `length` bits, highest first.
std::string bitsToString(std::uint64_t value, Int length = 64);
// Pieces of `every` characters counted from the end, joined with the separator.
std::string splitJoined_bs(std::string_view text, Int every, std::string_view separator);

}  // namespace qm

template <>
struct std::hash<qm::BitSet> {
    std::size_t operator()(const qm::BitSet& bits) const { return bits.hashValue(); }
};
