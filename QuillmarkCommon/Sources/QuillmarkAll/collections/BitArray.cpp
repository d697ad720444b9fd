/*
 * Stores Booleans as single bits in 64-bit words and edits them by position. Every change of a
 * single bit goes through writeBit, which adjusts the count of true bits, so reading that count
 * needs no scan. Positions at or past count_ are kept at 0 in the words, and append, equality and
 * hashing can work without looking at leftovers. The word list may be longer than the count needs,
 * since removing single bits does not shorten it.
 */
#include "QuillmarkAll/collections/BitArray.h"

#include "foundation/Fatal.h"

namespace qm {

namespace {
constexpr std::uint64_t one = 1;
}

BitArray::BitArray(std::initializer_list<bool> values) {
    for (const bool v : values) append(v);
}

BitArray BitArray::fromIntRepresentation(const std::vector<Int>& values) {
    BitArray bits;
    for (const Int v : values) bits.append(v != 0);
    return bits;
}

BitArray::BitArray(Int count, bool repeatedValue) {
    if (count < 0) fatal("Can't construct BitArray with count < 0");
    // One word more than the full ones is allotted: 130 bits take 3 words, and 128 bits also take
    // 3, the last being spare. The value -1 has all 64 bits set.
    bits_.assign(static_cast<std::size_t>(count / 64 + 1), repeatedValue ? -1 : 0);
    count_ = count;
    if (!repeatedValue) return;
    bits_.back() = 0;
    // Full words are counted in one go and only the rest is written bit by bit. For 130 true bits
    // this gives 128, and the loop adds positions 128 and 129.
    cardinality_ = count - count % 64;
    for (Int i = count - count % 64; i < count; ++i) writeBit(i, true);
}

std::optional<bool> BitArray::first() const {
    if (count_ == 0) return std::nullopt;
    return bit(0);
}

std::optional<bool> BitArray::last() const {
    if (count_ == 0) return std::nullopt;
    return bit(count_ - 1);
}

void BitArray::checkIndex(Int index) const {
    if (index < 0 || index >= count_) fatal("Index out of range (" + std::to_string(index) + ")");
}

bool BitArray::operator[](Int index) const {
    checkIndex(index);
    return bit(index);
}

void BitArray::set(Int index, bool value) {
    checkIndex(index);
    writeBit(index, value);
}

void BitArray::replaceRange(Int lower, Int upper, const std::vector<bool>& values) {
    // A reversed range fails here too, because its negative length can match no list size.
    if (upper - lower != static_cast<Int>(values.size())) fatal("replacement of " + std::to_string(values.size()) + " bits for a range of " + std::to_string(upper - lower));
    for (Int i = lower; i < upper; ++i) set(i, values[static_cast<std::size_t>(i - lower)]);
}

bool BitArray::bit(Int index) const {
    // Index 70 is read from word 1, bit 6.
    return (static_cast<std::uint64_t>(bits_[static_cast<std::size_t>(index / 64)]) >> (index % 64)) & one;
}

// Only a real change of the bit touches the cardinality.
void BitArray::writeBit(Int index, bool value) {
    auto& word = bits_[static_cast<std::size_t>(index / 64)];
    const std::uint64_t mask = one << (index % 64);
    const bool was = static_cast<std::uint64_t>(word) & mask;
    if (was == value) return;
    word = static_cast<std::int64_t>(value ? static_cast<std::uint64_t>(word) | mask : static_cast<std::uint64_t>(word) & ~mask);
    cardinality_ += value ? 1 : -1;
}

void BitArray::append(bool value) {
    // With one word in place, the 65th append finds count_ at 64, and 64 / 64 = 1 calls for a new
    // word. Words left over from removals are used first.
    if (static_cast<std::size_t>(count_ / 64) >= bits_.size()) bits_.push_back(0);
    writeBit(count_, value);
    ++count_;
}

void BitArray::insert(bool value, Int atIndex) {
    if (atIndex < 0 || atIndex > count_) fatal("Index out of range (" + std::to_string(atIndex) + ")");
    // This only makes room; the value is written again at its real place after the shift.
    append(value);
    // Walks down from the top so that each bit is read before it is overwritten. Inserting at 1
    // into a, b, c copies c to 3, then b to 2. Inserting at the end moves nothing.
    for (Int i = count_ - 2; i >= atIndex; --i) writeBit(i + 1, bit(i));
    writeBit(atIndex, value);
}

std::optional<bool> BitArray::removeLast() {
    if (count_ == 0) return std::nullopt;
    const bool value = bit(count_ - 1);
    // Clearing before shrinking corrects the cardinality and leaves a 0 for a later append.
    writeBit(count_ - 1, false);
    --count_;
    return value;
}

bool BitArray::removeAtIndex(Int index) {
    checkIndex(index);
    const bool value = bit(index);
    // Walks upwards so that each bit is read before it is overwritten; the last one is then held
    // twice, and its old place is cleared.
    for (Int i = index + 1; i < count_; ++i) writeBit(i - 1, bit(i));
    writeBit(count_ - 1, false);
    --count_;
    return value;
}

void BitArray::removeAll(bool keepCapacity) {
    if (keepCapacity) {
        bits_.assign(1, 0);
    } else {
        bits_.clear();
        bits_.shrink_to_fit();
    }
    count_ = 0;
    cardinality_ = 0;
}

std::vector<bool> BitArray::values() const {
    std::vector<bool> out;
    out.reserve(static_cast<std::size_t>(count_));
    for (Int i = 0; i < count_; ++i) out.push_back(bit(i));
    return out;
}

std::string BitArray::description() const {
    std::string text = "[";
    for (Int i = 0; i < count_; ++i) text += std::string(i ? ", " : "") + (bit(i) ? "true" : "false");
    return text + "]";
}

std::size_t BitArray::hashValue() const {
    // Only the count and the bits below it are mixed in, so equal arrays with different numbers of
    // spare words hash alike.
    std::size_t seed = std::hash<Int>{}(count_);
    for (Int i = 0; i < count_; ++i) seed = seed * 1099511628211u ^ (bit(i) ? 0x9e3779b9u : 0x7f4a7c15u);
    return seed;
}

bool operator==(const BitArray& a, const BitArray& b) {
    // Comparing the two stored counts first settles many unequal pairs without reading a bit.
    if (a.count_ != b.count_ || a.cardinality_ != b.cardinality_) return false;
    for (Int i = 0; i < a.count_; ++i)
        if (a.bit(i) != b.bit(i)) return false;
    return true;
}

}  // namespace qm
