// A growable list of Booleans packed 64 to a word, keeping its count of true bits up to
// date with every change so that reading it costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

class BitArray {
public:
    BitArray() = default;
    BitArray(std::initializer_list<bool> values);
    template <std::ranges::input_range R>
        requires std::convertible_to<std::ranges::range_value_t<R>, bool>
    explicit BitArray(const R& values) {
        for (const bool v : values) append(v);
    }
    // One bit per integer: 0 is false, anything else true.
    static BitArray fromIntRepresentation(const std::vector<Int>& values);
    BitArray(Int count, bool repeatedValue);

    Int count() const { return count_; }
    Int cardinality() const { return cardinality_; }
    bool isEmpty() const { return count_ == 0; }
    std::optional<bool> first() const;
    std::optional<bool> last() const;
    Int startIndex() const { return 0; }
    Int endIndex() const { return count_; }
    std::size_t wordCount() const { return bits_.size(); }

    bool operator[](Int index) const;
    void set(Int index, bool value);
    // The replacement must hold as many bits as the range [lower, upper).
    void replaceRange(Int lower, Int upper, const std::vector<bool>& values);

    void append(bool value);
    void insert(bool value, Int atIndex);
    std::optional<bool> removeLast();
    bool removeAtIndex(Int index);
    void removeAll(bool keepCapacity);

    std::vector<bool> values() const;
    std::string description() const;
    std::size_t hashValue() const;
    friend bool operator==(const BitArray& a, const BitArray& b);

private:
    void checkIndex(Int index) const;
    bool bit(Int index) const;
    void writeBit(Int index, bool value);

    Int count_ = 0;
    Int cardinality_ = 0;
    std::vector<std::int64_t> bits_;
};

}  // namespace qm

template <>
struct std::hash<qm::BitArray> {
    std::size_t operator()(const qm::BitArray& bits) const { return bits.hashValue(); }
};
