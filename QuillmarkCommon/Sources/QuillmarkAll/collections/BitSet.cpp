/*
 * Keeps a fixed number of bit positions in 64-bit words, position 0 being the lowest bit of word
 * 0, and offers set algebra, shifts, text forms and JSON on them. Single-bit access checks the
 * position, while whole-word operations work on all words and then use maskLastWord where bits
 * above the size could appear. Equality, hashing, counting and the all-ones test read whole words
 * and rely on those upper bits being 0. Binary and hexadecimal parsing share setToValue, which
 * fills word 0 alone.
 */
#include "QuillmarkAll/collections/BitSet.h"

#include <bit>
#include <charconv>
#include <vector>

#include "foundation/Fatal.h"
#include "foundation/JSONCoding.h"
#include "foundation/OSLog.h"

namespace qm {

namespace {

// Rounds up: 64 bits need 1 word, 65 need 2.
Int wordCountFor(Int size) { return (size + 63) / 64; }

std::string hex(std::uint64_t word, std::size_t digits) {
    char buffer[17];
    // to_chars writes no leading zeros and no terminator, so the text is cut at the returned end
    // and padded afterwards: 0xab with 4 digits becomes "00ab". A 64-bit word needs at most 16
    // digits.
    const auto end = std::to_chars(buffer, buffer + 16, word, 16).ptr;
    std::string text(buffer, end);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

// The words moved by a non-negative amount of bits towards the top bit (`up`) or the
// bottom one; bits moved past either end are lost, the vacated ones are zero.
std::vector<std::uint64_t> shiftedWords(const std::vector<std::uint64_t>& words, Int amount, bool up) {
    // The amount splits into whole words and remaining bits: 70 gives w = 1 and c = 6. Moving up,
    // result word i then takes word i - 1 shifted left by 6, joined with the top 6 bits of word i
    // - 2.
    const Int w = amount / 64;
    const Int c = amount % 64;
    const Int n = static_cast<Int>(words.size());
    const Int toward = up ? -1 : 1;
    const auto at = [&](Int i) { return words[static_cast<std::size_t>(i)]; };
    std::vector<std::uint64_t> result(words.size(), 0);
    for (Int i = 0; i < n; ++i) {
        const Int near = i + toward * w;
        const Int far = near + toward;
        std::uint64_t word = 0;
        if (near >= 0 && near < n) word = up ? at(near) << c : at(near) >> c;
        // With c at 0 the second word adds nothing, and the shift by 64 - c would be undefined for
        // a 64-bit value.
        if (c > 0 && far >= 0 && far < n) word |= up ? at(far) >> (64 - c) : at(far) << (64 - c);
        result[static_cast<std::size_t>(i)] = word;
    }
    return result;
}

const oslog::Logger& logger() {
    static const oslog::Logger log("eu.quillmark.common", "BitSet");
    return log;
}

}  // namespace

BitSet::BitSet(Int size) : size_(size) {
    precondition(size >= 1, "BitSet size below 1");
    words_.assign(static_cast<std::size_t>(wordCountFor(size)), 0);
}


// The text's length becomes the size, so "101" gives size 3 with bits 0 and 2 set. Empty text
// fails the size precondition, and text that does not parse leaves all bits 0.
BitSet BitSet::fromBitCoded(std::string_view text) {
    BitSet bits(static_cast<Int>(text.size()));
    bits.setToBitCoded(text);
    return bits;
}

// Each digit stands for four bits, leading zeros included: "0f" gives size 8 with bits 0 to 3 set.
BitSet BitSet::fromHexCoded(std::string_view text) {
    BitSet bits(static_cast<Int>(text.size()) * 4);
    bits.setToHexCoded(text);
    return bits;
}

nlohmann::json BitSet::toJson() const {
    nlohmann::json json = nlohmann::json::object();
    json["size"] = size_;
    json["words"] = words_;
    return json;
}

BitSet BitSet::fromJson(const nlohmann::json& json) {
    using ns::DecodingError;
    if (!json.is_object()) throw DecodingError(DecodingError::Case::typeMismatch, "Expected a BitSet object");
    if (!json.contains("size")) throw DecodingError(DecodingError::Case::keyNotFound, "No value for key \"size\"");
    if (!json.contains("words")) throw DecodingError(DecodingError::Case::keyNotFound, "No value for key \"words\"");
    const auto& size = json["size"];
    const auto& words = json["words"];
    if (!size.is_number_integer()) throw DecodingError(DecodingError::Case::typeMismatch, "\"size\" is no integer");
    if (!words.is_array()) throw DecodingError(DecodingError::Case::typeMismatch, "\"words\" is no list");
    std::vector<std::uint64_t> values;
    for (const auto& word : words) {
        // A non-negative number may be held by the JSON library as signed or unsigned, depending
        // on how the value was made, so both are accepted.
        if (!word.is_number_unsigned() && !(word.is_number_integer() && word.get<std::int64_t>() >= 0))
            throw DecodingError(DecodingError::Case::typeMismatch, "a BitSet word is no unsigned 64-bit integer");
        values.push_back(word.get<std::uint64_t>());
    }
    const Int n = size.get<Int>();
    // Single-bit access trusts these two to fit each other.
    if (n < 1 || static_cast<Int>(values.size()) != wordCountFor(n)) {
        const std::string text = "BitSet of size " + std::to_string(n) + " with " + std::to_string(values.size()) +
                                 " words refused: it needs (size + 63) / 64 words and a size of at least 1";
        logger().error("%{public}s", text);
        throw DecodingError(DecodingError::Case::dataCorrupted, text);
    }
    // This constructor checks nothing, so the size and the number of words must already agree.
    BitSet bits(n, std::move(values));
    bits.maskLastWord();
    return bits;
}

void BitSet::checkIndex(Int index) const {
    precondition(index >= 0 && index < size_, "BitSet position " + std::to_string(index) + " outside 0 to size - 1");
}

bool BitSet::isSet(Int index) const {
    checkIndex(index);
    return (words_[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1u;
}

void BitSet::set(Int index) {
    checkIndex(index);
    words_[static_cast<std::size_t>(index / 64)] |= std::uint64_t{1} << (index % 64);
}

void BitSet::clear(Int index) {
    checkIndex(index);
    words_[static_cast<std::size_t>(index / 64)] &= ~(std::uint64_t{1} << (index % 64));
}

// Returns the state after the change, not the one before.
bool BitSet::flip(Int index) {
    checkIndex(index);
    words_[static_cast<std::size_t>(index / 64)] ^= std::uint64_t{1} << (index % 64);
    return isSet(index);
}

std::uint64_t BitSet::lastWordMask() const {
    const Int valid = validBitsOfLastWord();
    // Size 70 leaves 6 valid bits in the second word, giving the mask 0x3f. A full word is treated
    // apart because shifting by 64 is undefined.
    return valid >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << valid) - 1;
}

void BitSet::maskLastWord() {
    if (!words_.empty()) words_.back() &= lastWordMask();
}

void BitSet::setAll() {
    for (auto& word : words_) word = ~std::uint64_t{0};
    maskLastWord();
}

void BitSet::clearAll() {
    for (auto& word : words_) word = 0;
}

// Counted at each read, one step per set bit.
Int BitSet::cardinality() const {
    Int count = 0;
    // Each step of word & (word - 1) removes the lowest set bit: 12 becomes 8, then 0, which
    // counts 2.
    for (std::uint64_t word : words_)
        for (; word != 0; word &= word - 1) ++count;
    return count;
}

bool BitSet::all1() const {
    // Full words must be all ones; the last is compared with its mask, as its upper bits stay 0
    // even in a full set.
    for (std::size_t i = 0; i + 1 < words_.size(); ++i)
        if (words_[i] != ~std::uint64_t{0}) return false;
    return words_.empty() || words_.back() == lastWordMask();
}

bool BitSet::any1() const {
    for (const auto word : words_)
        if (word != 0) return true;
    return false;
}

bool BitSet::all0() const { return !any1(); }

// The runs cover every position in order, both ends included, with alternating values. Size 4 with
// bits 0 and 1 set gives true 0 to 1 and false 2 to 3.
std::vector<BitSet::Run> BitSet::continuousRanges() const {
    std::vector<Run> runs;
    for (Int i = 0; i < size_; ++i) {
        const bool value = isSet(i);
        if (!runs.empty() && runs.back().value == value) runs.back().last = i;
        else runs.push_back({value, i, i});
    }
    return runs;
}

BitSet operator&(const BitSet& a, const BitSet& b) {
    const Int size = std::max(a.size_, b.size_);
    std::vector<std::uint64_t> words(static_cast<std::size_t>(wordCountFor(size)), 0);
    // Words that only one operand has stay 0, as if the other were padded with zeros. No mask is
    // needed, because a bit must be set in both operands to survive.
    for (std::size_t i = 0; i < a.words_.size() && i < b.words_.size(); ++i) words[i] = a.words_[i] & b.words_[i];
    return BitSet(size, std::move(words));
}

// The operand with more words gives the size and the words to start from; the bits
// above that size are masked off.
template <typename Op>
BitSet BitSet::combine(const BitSet& a, const BitSet& b, Op op) {
    const BitSet& wider = a.words_.size() > b.words_.size() ? a : b;
    const BitSet& other = &wider == &a ? b : a;
    // Words beyond the other operand are kept unchanged, which is right for | and ^ since
    // combining with 0 changes nothing. An operation without that property cannot use this helper.
    BitSet result = wider;
    for (std::size_t i = 0; i < other.words_.size(); ++i) result.words_[i] = op(wider.words_[i], other.words_[i]);
    result.maskLastWord();
    return result;
}

BitSet operator|(const BitSet& a, const BitSet& b) {
    return BitSet::combine(a, b, [](std::uint64_t x, std::uint64_t y) { return x | y; });
}

BitSet operator^(const BitSet& a, const BitSet& b) {
    return BitSet::combine(a, b, [](std::uint64_t x, std::uint64_t y) { return x ^ y; });
}

BitSet BitSet::operator~() const {
    BitSet result = *this;
    for (auto& word : result.words_) word = ~word;
    // Inverting turned the zeros above the size into ones, which would upset counting and
    // equality.
    result.maskLastWord();
    return result;
}

// A negative amount shifts the other way.
BitSet BitSet::operator<<(Int amount) const {
    if (amount < 0) return *this >> -amount;
    BitSet result(size_, shiftedWords(words_, amount, true));
    // A bit can move past the size and still be inside the last word: in size 70, bit 68 shifted
    // by 3 reaches 71 and must be dropped.
    result.maskLastWord();
    return result;
}

BitSet BitSet::operator>>(Int amount) const {
    if (amount < 0) return *this << -amount;
    BitSet result(size_, shiftedWords(words_, amount, false));
    result.maskLastWord();
    return result;
}

std::size_t BitSet::hashValue() const {
    // The size is left out because equality ignores it: sets of size 70 and 100 with the same
    // words are equal and must hash alike.
    std::size_t seed = std::hash<std::size_t>{}(words_.size());
    for (const auto word : words_) seed = (seed * 1099511628211u) ^ std::hash<std::uint64_t>{}(word);
    return seed;
}

// Word 0 comes first, though each word shows its highest bit first. Size 70 prints bits 63 to 0,
// then 69 to 64; makeBitCodeString gives one descending sequence instead.
std::string BitSet::description() const {
    std::string text;
    for (std::size_t i = 0; i < words_.size(); ++i)
        text += bitsToString(words_[i], i + 1 == words_.size() ? validBitsOfLastWord() : 64);
    return text;
}

std::string BitSet::makeBitCodeString() const {
    std::string text;
    for (auto it = words_.rbegin(); it != words_.rend(); ++it) text += bitsToString(*it);
    // Cuts the unused top bits: size 70 yields 128 digits from two words, and the first 58 are
    // dropped.
    return text.substr(text.size() - static_cast<std::size_t>(size_));
}

std::string BitSet::makeHexCodeString() const {
    // The top word gets only the digits its valid bits need, the others get 16. Size 70 gives 2 +
    // 16 digits, and zeros inside the lower words are kept.
    std::string text = hex(words_.back(), static_cast<std::size_t>((validBitsOfLastWord() + 3) / 4));
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping, and a
    // single word skips the loop.
    for (std::size_t i = words_.size() - 1; i-- > 0;) text += hex(words_[i], 16);
    return text;
}

std::string BitSet::hexDescription() const {
    return "BitSet(" + std::to_string(size_) + " bits: " + makeHexCodeString() + ")";
}

void BitSet::setToValue(std::string_view text, int base) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed, so "12x" or a "0x" prefix changes nothing, and neither does
    // a value too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return;
    // The word count belongs to the size and stays.
    clearAll();
    words_[0] = value;
    // Value bits above the size are dropped: "ff" put into a set of size 4 leaves 15.
    maskLastWord();
}

void BitSet::setToBitCoded(std::string_view text) { setToValue(text, 2); }
void BitSet::setToHexCoded(std::string_view text) { setToValue(text, 16); }

std::string bitsToString(std::uint64_t value, Int length) {
    precondition(length >= 1 && length <= 64, "bit length outside 1 to 64");
    std::string text;
    // The value 5 with length 4 gives "0101".
    for (Int i = length - 1; i >= 0; --i) text += ((value >> i) & 1u) ? '1' : '0';
    return text;
}

std::string splitJoined_bs(std::string_view text, Int every, std::string_view separator) {
    precondition(every > 0, "piece length below 1");
    std::string out;
    const std::size_t n = static_cast<std::size_t>(every);
    std::size_t head = text.size() % n;
    // The first piece takes the remainder, so "1234567" in threes becomes 1, 234, 567. An exact
    // multiple starts with a full piece, which avoids a leading separator; empty text stays empty.
    if (head == 0 && !text.empty()) head = n;
    out += text.substr(0, head);
    for (std::size_t at = head; at < text.size(); at += n) out += std::string(separator) + std::string(text.substr(at, n));
    return out;
}

}  // namespace qm
