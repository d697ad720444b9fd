/*
 * Decodes a compressed stream block by block, appending to one output vector that later matches
 * may refer back into. decodeBlocks drives the loop and lzfseDecodeBlock picks the form by the
 * block's leading magic: stored bytes, LZVN opcodes, or entropy-coded data under a plain or a
 * packed header. Both header forms fill the same FseHeader, from which decodeFseBlock builds its
 * tables, decodes the literals first and then replays literal runs and matches. The position in
 * the input moves only after a block has decoded completely.
 */
#include "foundation/detail/LzfseDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace ns::detail {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The first character lands in the lowest byte, the order le32 reads, so a magic compares directly
// with the first four bytes of a block.
constexpr std::uint32_t magic(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}

constexpr std::uint32_t storedMagic = magic('b', 'v', 'x', '-');
constexpr std::uint32_t lzvnMagic = magic('b', 'v', 'x', 'n');
constexpr std::uint32_t v1Magic = magic('b', 'v', 'x', '1');
constexpr std::uint32_t v2Magic = magic('b', 'v', 'x', '2');
constexpr std::uint32_t endMagic = magic('b', 'v', 'x', '$');

// None of these little-endian readers checks bounds; callers first make sure that the bytes from
// `at` on exist.
std::uint32_t le32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(Bytes b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
std::uint64_t le64(Bytes b, std::size_t at) { return std::uint64_t(le32(b, at)) | std::uint64_t(le32(b, at + 4)) << 32; }
// `bits` must stay below 64, since the mask is made by shifting a 64-bit one. For example,
// field(v, 20, 20) gives bits 20 to 39.
std::uint64_t field(std::uint64_t v, int offset, int bits) { return (v >> offset) & ((std::uint64_t(1) << bits) - 1); }

// Copies `length` bytes from `distance` back in the output, byte by byte because the
// ranges may overlap (a distance of 1 repeats the last byte).
bool copyMatch(std::vector<std::uint8_t>& out, std::size_t distance, std::size_t length) {
    // Comes before the distance check on purpose: an entropy-coded block may begin with an empty
    // match while no distance has been set yet.
    if (length == 0) return true;
    if (distance == 0 || distance > out.size()) return false;
    // The pointers are taken only after the resize, which may move the buffer. With distance 2 and
    // length 5, output ending in "ab" grows by "ababa": the later bytes are read from those just
    // written.
    const std::size_t at = out.size();
    out.resize(at + length);
    std::uint8_t* to = out.data() + at;
    const std::uint8_t* from = to - distance;
    if (distance >= length) std::memcpy(to, from, length);
    else for (std::size_t k = 0; k < length; ++k) to[k] = from[k];
    return true;
}

// ---- Finite-state entropy coding -------------------------------------------------------

constexpr int lSymbols = 20, mSymbols = 20, dSymbols = 64, literalSymbols = 256;
// State counts must be powers of two: buildTable derives bit counts from leading zeros and relies
// on the next-state ranges filling the table exactly.
constexpr int lStates = 64, mStates = 64, dStates = 256, literalStates = 1024;
constexpr int frequencyCount = lSymbols + mSymbols + dSymbols + literalSymbols;

constexpr std::array<std::uint8_t, lSymbols> lExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
constexpr std::array<std::uint8_t, mSymbols> mExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
constexpr std::array<std::uint8_t, dSymbols> dExtraBits = {
    0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7,
    8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15};

// Each symbol's base value is where the previous one's range of extra bits ends.
template <std::size_t n>
constexpr std::array<std::int32_t, n> baseValues(const std::array<std::uint8_t, n>& extra) {
    std::array<std::int32_t, n> base{};
    std::int32_t next = 0;
    for (std::size_t k = 0; k < n; ++k) {
        base[k] = next;
        next += std::int32_t(1) << extra[k];
    }
    return base;
}
// Length symbols 0 to 15 stand for themselves. Symbol 16 has base 16 and two extra bits, so it
// covers 16 to 19, and symbol 17 starts at 20.
constexpr auto lBase = baseValues(lExtraBits);
constexpr auto mBase = baseValues(mExtraBits);
constexpr auto dBase = baseValues(dExtraBits);
static_assert(lBase[19] == 60 && mBase[19] == 312 && dBase[63] == 229372);

// The bits of an entropy-coded payload are read from its end towards its start, most
// significant first; the last eight bytes carry 64 + `initialBits` bits (initialBits is
// -7 to 0), the bits above them must be zero.
class BackwardBits {
public:
    // Call it once on a fresh reader, as the accumulator builds up from zero. The payload has to
    // end at the last byte to be read first; whatever precedes it is reached only by refilling.
    bool start(Bytes payload, int initialBits) {
        bytes_ = payload;
        position_ = payload.size();
        if (initialBits > 0 || initialBits < -7) return false;
        const std::size_t first = initialBits == 0 ? 7 : 8;
        if (position_ < first) return false;
        for (std::size_t k = 0; k < first; ++k) accum_ = accum_ << 8 | bytes_[--position_];
        count_ = int(first * 8) + (initialBits == 0 ? 0 : initialBits);
        // With initialBits -3, eight bytes are loaded but 61 bits count, so the top three must be
        // zero. pull relies on this: it shifts without masking, and a stray high bit would end up
        // in its result.
        if (count_ < 64 && (accum_ >> count_) != 0) return false;
        return true;
    }
    // Keeps at least 56 bits at hand while bytes remain.
    void refill() {
        while (count_ <= 56 && position_ > 0) {
            accum_ = (accum_ << 8) | bytes_[--position_];
            count_ += 8;
        }
    }
    // Returns the next n bits as a number, or nothing when the input runs out. Zero bits succeed
    // even at the very end, which lets states that need no input still decode.
    std::optional<std::uint32_t> pull(int n) {
        if (n == 0) return 0u;
        if (n > count_) {
            refill();
            if (n > count_) return std::nullopt;
        }
        count_ -= n;
        const std::uint64_t result = accum_ >> count_;
        // Clears the bits just handed out, keeping everything above count_ zero. The case of 0 is
        // separate because shifting a 64-bit value by 64 is undefined.
        accum_ &= count_ == 0 ? 0 : (~std::uint64_t(0) >> (64 - count_));
        return std::uint32_t(result);
    }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    std::uint64_t accum_ = 0;
    int count_ = 0;
};

// One decoder state: the symbol it yields, and how to find the next state, which is delta plus the
// number read from `bits` bits.
struct LiteralEntry {
    std::uint8_t bits = 0;
    std::uint8_t symbol = 0;
    std::int32_t delta = 0;
};

// Like LiteralEntry, but the symbol is already resolved to its base value and count of extra bits,
// so decoding needs no second lookup.
struct ValueEntry {
    std::uint8_t stateBits = 0;
    std::uint8_t valueBits = 0;
    std::int32_t delta = 0;
    std::int32_t base = 0;
};

// Spreads the states over the symbols by their frequencies: a symbol of frequency f owns
// f consecutive states, each of which reads k or k - 1 bits for the next state. Unused
// states (frequencies summing to less than the state count) decode as symbol 0 with no
// bits; frequencies summing to more are refused.
template <typename Entry, typename Fill>
bool buildTable(int states, std::span<const std::uint16_t> freq, std::vector<Entry>& table, Fill fill) {
    table.assign(std::size_t(states), Entry{});
    int total = 0;
    std::size_t at = 0;
    for (std::size_t symbol = 0; symbol < freq.size(); ++symbol) {
        const int f = freq[symbol];
        if (f == 0) continue;
        total += f;
        // Checked before the shifts and writes below: it keeps `at` inside the table and k from
        // going negative.
        if (total > states) return false;
        // With 64 states and f = 5, k is 29 - 25 = 4 and j0 is 128 / 16 - 5 = 3. Three states read
        // 4 bits with deltas 16, 32 and 48; two read 3 bits with deltas 0 and 8. Together they
        // reach 0 to 63 once each, so a next state cannot leave the table.
        const int k = std::countl_zero(std::uint32_t(f)) - std::countl_zero(std::uint32_t(states));
        const int j0 = ((2 * states) >> k) - f;
        for (int j = 0; j < f; ++j, ++at) {
            Entry& e = table[at];
            if (j < j0) fill(e, symbol, k, ((f + j) << k) - states);
            else fill(e, symbol, k - 1, (j - j0) << (k - 1));
        }
    }
    return true;
}

bool buildLiteralTable(std::span<const std::uint16_t> freq, std::vector<LiteralEntry>& table) {
    return buildTable(literalStates, freq, table, [](LiteralEntry& e, std::size_t symbol, int k, int delta) {
        e.bits = std::uint8_t(k);
        e.symbol = std::uint8_t(symbol);
        e.delta = delta;
    });
}

template <std::size_t n>
bool buildValueTable(int states, std::span<const std::uint16_t> freq, const std::array<std::uint8_t, n>& extra,
                     const std::array<std::int32_t, n>& base, std::vector<ValueEntry>& table) {
    return buildTable(states, freq, table, [&](ValueEntry& e, std::size_t symbol, int k, int delta) {
        e.stateBits = std::uint8_t(k);
        e.valueBits = extra[symbol];
        e.delta = delta;
        e.base = base[symbol];
    });
}

// Yields the symbol of the current state and then moves on. `state` must be below the table size;
// decodeFseBlock checks the first one and buildTable's deltas keep the later ones in range.
std::optional<std::uint8_t> decodeLiteral(std::uint32_t& state, const std::vector<LiteralEntry>& table, BackwardBits& in) {
    const LiteralEntry& e = table[state];
    const auto bits = in.pull(e.bits);
    if (!bits) return std::nullopt;
    state = std::uint32_t(e.delta) + *bits;
    return e.symbol;
}

std::optional<std::int32_t> decodeValue(std::uint32_t& state, const std::vector<ValueEntry>& table, BackwardBits& in) {
    const ValueEntry& e = table[state];
    // The state bits come before the value's extra bits in the stream; swapping the two reads
    // would misread both and everything after them.
    const auto stateBits = in.pull(e.stateBits);
    if (!stateBits) return std::nullopt;
    const auto valueBits = in.pull(e.valueBits);
    if (!valueBits) return std::nullopt;
    state = std::uint32_t(e.delta) + *stateBits;
    return e.base + std::int32_t(*valueBits);
}

// What both header versions tell about an entropy-coded block.
struct FseHeader {
    // The decoded size of this block alone, not of the stream.
    std::uint32_t rawBytes = 0;
    std::uint32_t literals = 0, matches = 0;
    std::uint32_t literalPayloadBytes = 0, lmdPayloadBytes = 0;
    // Passed to BackwardBits::start as initialBits; decodeFseBlock checks the range, since the
    // plain header can hold any 32-bit number here.
    int literalBits = 0, lmdBits = 0;
    std::array<std::uint32_t, 4> literalState{};
    std::uint32_t lState = 0, mState = 0, dState = 0;
    // Frequencies lie in the order L, M, D, literals; decodeFseBlock cuts its subspans by the same
    // order.
    std::array<std::uint16_t, frequencyCount> freq{};
};

// The uncompressed header's fixed layout, padded to a multiple of four bytes.
constexpr std::size_t v1HeaderSize = 772;

// False means either too few bytes or contradictory sizes; lzfseDecodeBlock tells the two apart by
// the bytes available.
bool readV1Header(Bytes in, std::size_t at, FseHeader& h, std::size_t& headerSize) {
    if (in.size() - at < v1HeaderSize) return false;
    h.rawBytes = le32(in, at + 4);
    const std::uint32_t payloadBytes = le32(in, at + 8);
    h.literals = le32(in, at + 12);
    h.matches = le32(in, at + 16);
    h.literalPayloadBytes = le32(in, at + 20);
    h.lmdPayloadBytes = le32(in, at + 24);
    h.literalBits = std::int32_t(le32(in, at + 28));
    for (std::size_t k = 0; k < 4; ++k) h.literalState[k] = le16(in, at + 32 + 2 * k);
    h.lmdBits = std::int32_t(le32(in, at + 40));
    h.lState = le16(in, at + 44);
    h.mState = le16(in, at + 46);
    h.dState = le16(in, at + 48);
    // 360 frequencies of two bytes from offset 50 end at 770, which the padding brings to
    // v1HeaderSize.
    for (std::size_t k = 0; k < frequencyCount; ++k) h.freq[k] = le16(in, at + 50 + 2 * k);
    // Added in 64 bits, so that two large sizes cannot wrap around to match the stated total.
    if (std::uint64_t(h.literalPayloadBytes) + h.lmdPayloadBytes != payloadBytes) return false;
    headerSize = v1HeaderSize;
    return true;
}

// The packed header stores each frequency in a prefix code of 2 to 14 bits.
bool readFrequencies(Bytes tables, std::array<std::uint16_t, frequencyCount>& freq) {
    // Both tables are indexed by the next five bits, lowest first. Shorter codes fill several
    // slots, one for each setting of the bits that belong to the next code; -1 marks codes whose
    // value is computed from further bits.
    static constexpr std::array<std::int8_t, 32> lengths = {2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14,
                                                           2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14};
    static constexpr std::array<std::int8_t, 32> values = {0, 2, 1, 4, 0, 3, 1, -1, 0, 2, 1, 5, 0, 3, 1, -1,
                                                          0, 2, 1, 6, 0, 3, 1, -1, 0, 2, 1, 7, 0, 3, 1, -1};
    std::size_t at = 0;
    std::uint32_t accum = 0;
    int count = 0;
    for (auto& f : freq) {
        // Tops up to at least 25 bits while bytes remain, enough for the longest code of 14.
        while (at < tables.size() && count + 8 <= 32) {
            accum |= std::uint32_t(tables[at++]) << count;
            count += 8;
        }
        const std::uint32_t low = accum & 31;
        const int n = lengths[low];
        if (n > count) return false;
        // The low four bits are the prefix, the rest an offset. A byte of 0x37 gives 8 + 3 = 11;
        // this form covers 8 to 23, and the 14-bit one 24 to 1047.
        if (n == 8) f = std::uint16_t(8 + ((accum >> 4) & 0xf));
        else if (n == 14) f = std::uint16_t(24 + ((accum >> 4) & 0x3ff));
        else f = std::uint16_t(values[low]);
        accum >>= n;
        count -= n;
    }
    // The tables end exactly with the header, less than a byte of padding left over.
    return count < 8 && at == tables.size();
}

// Unpacks the fields from three 64-bit words and the frequencies after them. The header's length
// varies and is itself a field, so it is checked against the input before the tables are read.
bool readV2Header(Bytes in, std::size_t at, FseHeader& h, std::size_t& headerSize) {
    constexpr std::size_t fixed = 32;
    if (in.size() - at < fixed) return false;
    h.rawBytes = le32(in, at + 4);
    const std::uint64_t v0 = le64(in, at + 8), v1 = le64(in, at + 16), v2 = le64(in, at + 24);
    h.literals = std::uint32_t(field(v0, 0, 20));
    h.literalPayloadBytes = std::uint32_t(field(v0, 20, 20));
    h.matches = std::uint32_t(field(v0, 40, 20));
    // Stored with 7 added to avoid a sign: a field of 4 means -3.
    h.literalBits = int(field(v0, 60, 3)) - 7;
    for (int k = 0; k < 4; ++k) h.literalState[std::size_t(k)] = std::uint32_t(field(v1, 10 * k, 10));
    h.lmdPayloadBytes = std::uint32_t(field(v1, 40, 20));
    h.lmdBits = int(field(v1, 60, 3)) - 7;
    headerSize = std::size_t(field(v2, 0, 32));
    h.lState = std::uint32_t(field(v2, 32, 10));
    h.mState = std::uint32_t(field(v2, 42, 10));
    h.dState = std::uint32_t(field(v2, 52, 10));
    if (headerSize < fixed || headerSize > in.size() - at) return false;
    return readFrequencies(in.subspan(at + fixed, headerSize - fixed), h.freq);
}

// `payloadAt` is where the block's payload starts in the stream. The bit readers may read
// back into the bytes before a payload (as far as the stream's start): a payload shorter
// than eight bytes still starts with a whole word, whose extra bits are never used.
bool decodeFseBlock(const FseHeader& h, Bytes stream, std::size_t payloadAt, std::vector<std::uint8_t>& out) {
    if (h.literalBits < -7 || h.literalBits > 0 || h.lmdBits < -7 || h.lmdBits > 0) return false;
    // The first states index the tables directly, so they must be in range here. Even the packed
    // header needs this: its 10-bit fields can hold 1023, while L and M have 64 states.
    for (auto s : h.literalState)
        if (s >= std::uint32_t(literalStates)) return false;
    if (h.lState >= std::uint32_t(lStates) || h.mState >= std::uint32_t(mStates) || h.dState >= std::uint32_t(dStates))
        return false;
    // Each literal is one byte of the block's output, and the count may be padded to whole
    // groups of four: more cannot be used, and would only be allocated (the uncompressed
    // header's 32 bits allow billions).
    if (std::uint64_t(h.literals) > std::uint64_t(h.rawBytes) + 3) return false;
    // The literal payload comes first and the L, M, D payload right behind it. Each is read
    // backwards from its own end, so both end positions are needed.
    const std::size_t literalEnd = payloadAt + h.literalPayloadBytes, lmdEnd = literalEnd + h.lmdPayloadBytes;
    if (lmdEnd > stream.size()) return false;

    const std::span<const std::uint16_t> freq(h.freq);
    std::vector<LiteralEntry> literalTable;
    std::vector<ValueEntry> lTable, mTable, dTable;
    if (!buildValueTable(lStates, freq.subspan(0, lSymbols), lExtraBits, lBase, lTable) ||
        !buildValueTable(mStates, freq.subspan(lSymbols, mSymbols), mExtraBits, mBase, mTable) ||
        !buildValueTable(dStates, freq.subspan(lSymbols + mSymbols, dSymbols), dExtraBits, dBase, dTable) ||
        !buildLiteralTable(freq.subspan(lSymbols + mSymbols + dSymbols, literalSymbols), literalTable))
        return false;

    // Literals come in groups of four, one state per lane, so the count rounds up.
    std::vector<std::uint8_t> literals((std::size_t(h.literals) + 3) / 4 * 4);
    {
        BackwardBits in;
        if (!in.start(stream.subspan(0, literalEnd), h.literalBits)) return false;
        // Four states take turns over one shared bit stream: literal 0 uses lane 0, literal 5 lane
        // 1. The lanes cannot be decoded separately, because each pull moves the common position.
        auto states = h.literalState;
        for (std::size_t k = 0; k < literals.size(); ++k) {
            const auto symbol = decodeLiteral(states[k % 4], literalTable, in);
            if (!symbol) return false;
            literals[k] = *symbol;
        }
    }

    BackwardBits in;
    if (!in.start(stream.subspan(0, lmdEnd), h.lmdBits)) return false;
    std::uint32_t lState = h.lState, mState = h.mState, dState = h.dState;
    // The caller has already held rawBytes against the output limit, so bounding the copies by
    // blockEnd also bounds the whole output.
    const std::size_t blockEnd = out.size() + h.rawBytes;
    std::size_t literalAt = 0;
    std::size_t distance = 0;
    // Each round appends a run of literals and then a match. The three values share one reader and
    // must be pulled in the order L, M, D.
    for (std::uint32_t k = 0; k < h.matches; ++k) {
        const auto l = decodeValue(lState, lTable, in);
        const auto m = decodeValue(mState, mTable, in);
        const auto d = decodeValue(dState, dTable, in);
        if (!l || !m || !d) return false;
        if (*d != 0) distance = std::size_t(*d);  // zero repeats the previous distance
        const auto literalCount = std::size_t(*l), matchLength = std::size_t(*m);
        // Neither subtraction can wrap, because these checks keep literalAt within h.literals and
        // the output within blockEnd. The comparison uses the stated count, so literals decoded
        // only to fill the last group of four are not copied.
        if (literalCount > h.literals - literalAt) return false;
        if (literalCount + matchLength > blockEnd - out.size()) return false;
        out.insert(out.end(), literals.begin() + std::ptrdiff_t(literalAt),
                   literals.begin() + std::ptrdiff_t(literalAt + literalCount));
        literalAt += literalCount;
        if (!copyMatch(out, distance, matchLength)) return false;
    }
    // A block that produces fewer bytes than it declared is refused. After a false result `out`
    // may hold part of the block; decodeBlocks then drops it all.
    return out.size() == blockEnd;
}

}  // namespace

// ---- LZVN ------------------------------------------------------------------------------

bool lzvnDecode(Bytes in, std::size_t rawSize, std::vector<std::uint8_t>& out) {
    // Runs byte opcodes, each copying literals from the input, a match from the output, or both.
    // It succeeds only at an end opcode reached with exactly rawSize bytes appended. Matches may
    // reach into output from earlier blocks, as `out` is shared.
    const std::size_t end = out.size() + rawSize;
    std::size_t at = 0;
    std::size_t distance = 0;
    // Relies on `at` never passing the end of the input; larger steps are therefore taken only
    // after a check.
    auto need = [&](std::size_t n) { return in.size() - at >= n; };
    auto literals = [&](std::size_t n) {
        if (!need(n) || n > end - out.size()) return false;
        out.insert(out.end(), in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
        at += n;
        return true;
    };
    auto match = [&](std::size_t n) { return n <= end - out.size() && copyMatch(out, distance, n); };

    while (at < in.size()) {
        const std::uint8_t op = in[at];
        const unsigned low = op & 7;
        std::size_t l = 0, m = 0, length = 1;
        // Bytes behind the end opcode are not looked at; the caller skips the payload by its
        // declared size.
        if (op == 0x06) return out.size() == end;  // end of stream
        if (op == 0x0E || op == 0x16) {            // no-op
            ++at;
            continue;
        }
        if (op >= 0xF0) {  // match with the previous distance
            if (op == 0xF0) {
                if (!need(2)) return false;
                // The long form continues where the short one stops: the low nibble gives 1 to 15,
                // the extra byte 16 to 271.
                m = std::size_t(in[at + 1]) + 16;
                length = 2;
            } else {
                m = op & 0xF;
            }
            at += length;
            if (!match(m)) return false;
            continue;
        }
        if (op >= 0xE0) {  // literals only
            if (op == 0xE0) {
                if (!need(2)) return false;
                l = std::size_t(in[at + 1]) + 16;
                length = 2;
            } else {
                l = op & 0xF;
            }
            at += length;
            if (!literals(l)) return false;
            continue;
        }
        // Has to follow the end and no-op tests, as 0x06, 0x0E and 0x16 also fit the last
        // condition. What remains of it would reuse the previous distance with no literals, which
        // the 0xF0 group expresses.
        if ((op >= 0x70 && op <= 0x7F) || (op >= 0xD0 && op <= 0xDF) || (op < 0x40 && low == 6)) return false;
        if (op >= 0xA0 && op <= 0xBF) {  // medium distance
            if (!need(3)) return false;
            // The second byte is split: its low two bits extend the match length, its upper six
            // are the low bits of the distance. Bytes A9 0D 01 give one literal, length 5 + 3 = 8
            // and distance 64 + 3 = 67.
            l = (op >> 3) & 3;
            m = ((std::size_t(op & 7) << 2) | (in[at + 1] & 3)) + 3;
            distance = (std::size_t(in[at + 2]) << 6) | (in[at + 1] >> 2);
            length = 3;
        } else {
            // Bytes 51 20 give one literal, length 2 + 3 = 5 and distance 256 + 32 = 288.
            l = op >> 6;
            m = ((op >> 3) & 7) + 3;
            if (low == 7) {  // large distance
                if (!need(3)) return false;
                distance = std::size_t(in[at + 1]) | std::size_t(in[at + 2]) << 8;
                length = 3;
            } else if (low != 6) {  // small distance; 6 keeps the previous one
                if (!need(2)) return false;
                distance = (std::size_t(low) << 8) | in[at + 1];
                length = 2;
            }
        }
        at += length;
        // Literals follow directly behind the opcode and go out before the match, which may copy
        // from them.
        if (!literals(l) || !match(m)) return false;
    }
    return false;  // no end-of-stream opcode
}

// Decodes the block at `at`, which must lie within the input, while `out` must not exceed
// outputLimit. `at` advances only on `decoded`; it stays on the marker for `end`. `wanted` is set
// only on `truncated` and counts from the block's start, not from the start of the input.
BlockStep lzfseDecodeBlock(Bytes in, std::size_t& at, std::size_t outputLimit, std::vector<std::uint8_t>& out,
                           std::size_t& wanted) {
    // A block that ends before its last byte may only lack its rest: it asks for as much as
    // it knows it needs, so that a caller adding bytes one at a time reads each header once.
    const std::size_t available = in.size() - at;
    auto cut = [&](std::size_t size) {
        wanted = size;
        return BlockStep::truncated;
    };
    if (available < 4) return cut(4);
    const std::uint32_t blockMagic = le32(in, at);
    // The end marker has no size field, so it is recognised before eight bytes are asked for.
    if (blockMagic == endMagic) return BlockStep::end;
    if (available < 8) return cut(8);
    const std::uint32_t rawBytes = le32(in, at + 4);
    // Tested before any payload is awaited or output reserved, so an oversized claim fails at once
    // instead of asking for more input.
    if (rawBytes > outputLimit - out.size()) return BlockStep::malformed;
    if (blockMagic == storedMagic) {
        // Comparing by subtraction is fine here because at least eight bytes are known to be
        // present.
        if (available - 8 < rawBytes) return cut(std::size_t(8) + rawBytes);
        out.insert(out.end(), in.begin() + std::ptrdiff_t(at + 8), in.begin() + std::ptrdiff_t(at + 8 + rawBytes));
        at += 8 + std::size_t(rawBytes);
        return BlockStep::decoded;
    }
    if (blockMagic == lzvnMagic) {
        if (available < 12) return cut(12);
        const std::uint32_t payloadBytes = le32(in, at + 8);
        if (available - 12 < payloadBytes) return cut(std::size_t(12) + payloadBytes);
        if (!lzvnDecode(in.subspan(at + 12, payloadBytes), rawBytes, out)) return BlockStep::malformed;
        at += 12 + std::size_t(payloadBytes);
        return BlockStep::decoded;
    }
    if (blockMagic == v1Magic || blockMagic == v2Magic) {
        FseHeader header;
        std::size_t headerSize = 0;
        const bool read = blockMagic == v1Magic ? readV1Header(in, at, header, headerSize)
                                                : readV2Header(in, at, header, headerSize);
        if (!read) {
            // A failed read may just mean a header cut short. The packed form first asks for its
            // 32 fixed bytes, then for the length they state: with 20 bytes at hand it wants 32,
            // and with 32 that state 200 it wants 200. A stated length below 32 counts as 32, so
            // it ends as malformed.
            const std::size_t needed = blockMagic == v1Magic ? v1HeaderSize
                                       : available < 32      ? 32
                                                             : std::max<std::size_t>(32, le32(in, at + 24));
            if (available < needed) return cut(needed);
            return BlockStep::malformed;
        }
        const std::size_t payloadBytes = std::size_t(header.literalPayloadBytes) + header.lmdPayloadBytes;
        if (available - headerSize < payloadBytes) return cut(headerSize + payloadBytes);
        if (!decodeFseBlock(header, in, at + headerSize, out)) return BlockStep::malformed;
        at += headerSize + payloadBytes;
        return BlockStep::decoded;
    }
    return BlockStep::malformed;
}

// Repeats `decode` until the end marker and returns the output only then; any other finish
// discards what was decoded. `truncated` may be null, and is true only when the input stopped
// early. The decoder must advance `at` on each `decoded`, or the loop would not finish.
std::optional<std::vector<std::uint8_t>> decodeBlocks(BlockDecoder decode, Bytes in, std::size_t outputLimit,
                                                      bool* truncated) {
    if (truncated) *truncated = false;
    std::vector<std::uint8_t> out;
    std::size_t at = 0, wanted = 0;
    while (true) {
        switch (decode(in, at, outputLimit, out, wanted)) {
            case BlockStep::decoded: break;
            case BlockStep::end: return out;
            case BlockStep::truncated:
                if (truncated) *truncated = true;
                return std::nullopt;
            case BlockStep::malformed: return std::nullopt;
        }
    }
}

// outputLimit applies to all blocks together. Input without an end marker, including empty input,
// reports truncated rather than returning what it has.
std::optional<std::vector<std::uint8_t>> lzfseDecode(Bytes in, std::size_t outputLimit, bool* truncated) {
    return decodeBlocks(lzfseDecodeBlock, in, outputLimit, truncated);
}

}  // namespace ns::detail
