/*
 * Turns a PropertyValue into bplist00 bytes and back. Writer flattens the value into a list of
 * objects that refer to each other by index, then lays out header, objects, offset table and
 * trailer. Reader starts from the trailer, checks the sizes and positions it gives, and only then
 * follows references down from the top object through object(), array() and dictionary(). Its
 * expansion budget and path flags are shared by that whole descent. Strings are UTF-8 in memory
 * and ASCII or UTF-16 in the bytes.
 */
#include "foundation/PropertyList.h"

#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

namespace ns {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
// The top object has depth 0, so an object at depth 512 is still read and one at 513 is refused.
constexpr int kMaximumDepth = 512;

// The high nibble is the type and the low nibble is free for a size or count, except in the two
// booleans and the date, which are matched as whole bytes.
enum Marker : std::uint8_t {
    kFalse = 0x08,
    kTrue = 0x09,
    kInt = 0x10,
    kReal = 0x20,
    kDate = 0x33,
    kData = 0x40,
    kAsciiString = 0x50,
    kUtf16String = 0x60,
    kArray = 0xA0,
    kSet = 0xC0,
    kDict = 0xD0,
};

// MARK: UTF-8 and UTF-16

// Decodes one scalar; ill-formed bytes give U+FFFD and advance by one.
char32_t nextScalar(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    // The smallest value that needs this length, so that overlong forms are refused: C0 80 decodes
    // to 0, below 0x80, and each of its two bytes gives U+FFFD.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; minimum = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; minimum = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; minimum = 0x10000; }
    if (length == 0 || at + std::size_t(length) > text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const std::uint8_t b = byte(at + std::size_t(i));
        if ((b & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        value = (value << 6) | (b & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return 0xFFFD;
    }
    at += std::size_t(length);
    return value;
}

std::u16string utf16(const std::string& text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextScalar(text, at);
        // A scalar past U+FFFF takes two units of ten bits each: U+1F600 less 0x10000 is 0xF600,
        // whose upper bits 0x3D give 0xD83D and lower bits 0x200 give 0xDE00.
        if (c >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

// Does not check for surrogates; object() replaces lone ones with U+FFFD before it calls this.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

bool isAscii(const std::string& text) {
    for (char c : text) {
        if (std::uint8_t(c) >= 0x80) return false;
    }
    return true;
}

// MARK: Writing

void appendBigEndian(Data& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}

int bytesFor(std::uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFFULL) return 4;
    return 8;
}

int log2Of(int bytes) { return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3; }

void appendInteger(Data& out, std::int64_t value) {
    // Only the 8-byte form is signed; the shorter forms hold non-negative values.
    const int bytes = value < 0 ? 8 : bytesFor(std::uint64_t(value));
    // The low nibble is the power of two of the length: 200 gives 10 C8, 300 gives 11 01 2C, and
    // -1 gives 13 and eight FF bytes.
    out.push_back(std::uint8_t(kInt | log2Of(bytes)));
    appendBigEndian(out, std::uint64_t(value), bytes);
}

void appendMarkerWithCount(Data& out, std::uint8_t marker, std::uint64_t count) {
    // A low nibble of 15 says that an integer with the count follows, so 14 is the largest count
    // held inline. A 15-character ASCII string starts 5F 10 0F.
    if (count < 15) {
        out.push_back(std::uint8_t(marker | count));
        return;
    }
    out.push_back(std::uint8_t(marker | 0x0F));
    appendInteger(out, std::int64_t(count));
}

void appendDouble(Data& out, std::uint8_t marker, double value) {
    out.push_back(marker);
    appendBigEndian(out, std::bit_cast<std::uint64_t>(value), 8);
}

// Works in two passes, since the width of a reference depends on the final number of objects:
// add() collects objects with plain indices, then write() encodes them. One Writer serves one
// write(), as its tables are not cleared.
class Writer {
public:
    Data write(const PropertyValue& root) {
        add(root);
        const std::uint64_t count = objects_.size();
        // The largest reference is count - 1, so 256 objects still fit one-byte references and 257
        // need two.
        const int refSize = bytesFor(count == 0 ? 0 : count - 1);

        Data out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            offsets.push_back(out.size());
            if (object.refs.empty() && !object.isCollection) {
                out.insert(out.end(), object.bytes.begin(), object.bytes.end());
                continue;
            }
            const std::uint64_t entries = object.marker == kDict ? object.refs.size() / 2 : object.refs.size();
            appendMarkerWithCount(out, object.marker, entries);
            for (std::uint64_t ref : object.refs) appendBigEndian(out, ref, refSize);
        }
        const std::uint64_t offsetTableOffset = out.size();
        // Offsets grow with the index, so the last one is the largest and sets the width for the
        // whole table.
        const int offsetSize = bytesFor(offsets.empty() ? 0 : offsets.back());
        for (std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetSize);
        // Trailer: five unused bytes, the sort version, the two sizes and three counts.
        out.insert(out.end(), 6, 0);
        out.push_back(std::uint8_t(offsetSize));
        out.push_back(std::uint8_t(refSize));
        appendBigEndian(out, count, 8);
        appendBigEndian(out, 0, 8);
        appendBigEndian(out, offsetTableOffset, 8);
        return out;
    }

private:
    struct Object {
        bool isCollection = false;
        std::uint8_t marker = 0;
        Data bytes;                       // a scalar's whole encoding
        std::vector<std::uint64_t> refs;  // a collection's references (dict: keys, then values)
    };

    std::uint64_t addScalar(Data bytes) {
        // The key is the whole encoding, marker included, so equal scalars share an index while
        // integer 1 (10 01), real 1 (23 and eight bytes) and true (09) stay apart.
        if (const auto found = unique_.find(bytes); found != unique_.end()) return found->second;
        const std::uint64_t index = objects_.size();
        objects_.push_back(Object{false, 0, bytes, {}});
        unique_.emplace(std::move(bytes), index);
        return index;
    }

    std::uint64_t addString(const std::string& text) {
        Data bytes;
        if (isAscii(text)) {
            appendMarkerWithCount(bytes, kAsciiString, text.size());
            bytes.insert(bytes.end(), text.begin(), text.end());
        } else {
            const std::u16string units = utf16(text);
            appendMarkerWithCount(bytes, kUtf16String, units.size());
            for (char16_t unit : units) appendBigEndian(bytes, unit, 2);
        }
        return addScalar(std::move(bytes));
    }

    std::uint64_t add(const PropertyValue& value) {
        Data bytes;
        switch (value.kind()) {
        case PropertyValue::Kind::boolean:
            bytes.push_back(*value.boolValue() ? kTrue : kFalse);
            return addScalar(std::move(bytes));
        case PropertyValue::Kind::integer:
            appendInteger(bytes, *value.integerValue());
            return addScalar(std::move(bytes));
        case PropertyValue::Kind::real:
            appendDouble(bytes, kReal | 3, *value.doubleValue());
            return addScalar(std::move(bytes));
        case PropertyValue::Kind::date:
            appendDouble(bytes, kDate, value.date()->timeIntervalSinceReferenceDate());
            return addScalar(std::move(bytes));
        case PropertyValue::Kind::data:
            appendMarkerWithCount(bytes, kData, value.data()->size());
            bytes.insert(bytes.end(), value.data()->begin(), value.data()->end());
            return addScalar(std::move(bytes));
        case PropertyValue::Kind::string:
            return addString(*value.string());
        case PropertyValue::Kind::array: {
            // The index is claimed before the elements are added, which puts the root at 0, as the
            // trailer states. References gather in a local vector and are stored by index at the
            // end, since nested add() calls may reallocate objects_ and leave a reference into it
            // dangling.
            const std::uint64_t index = objects_.size();
            objects_.push_back(Object{true, kArray, {}, {}});
            std::vector<std::uint64_t> refs;
            for (const PropertyValue& element : *value.array()) refs.push_back(add(element));
            objects_[index].refs = std::move(refs);
            return index;
        }
        case PropertyValue::Kind::dictionary: {
            const std::uint64_t index = objects_.size();
            objects_.push_back(Object{true, kDict, {}, {}});
            std::vector<std::uint64_t> keys;
            std::vector<std::uint64_t> values;
            for (const auto& [key, element] : *value.dictionary()) {
                // Keys share objects with equal string values: {"a": "a"} becomes a dictionary at
                // 0 whose key and value both refer to object 1.
                keys.push_back(addString(key));
                values.push_back(add(element));
            }
            keys.insert(keys.end(), values.begin(), values.end());
            objects_[index].refs = std::move(keys);
            return index;
        }
        }
        return addScalar(std::move(bytes));
    }

    std::vector<Object> objects_;
    std::map<Data, std::uint64_t> unique_;
};

// MARK: Reading

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    PropertyValue read() {
        if (data_.size() < kHeaderSize + kTrailerSize) fail("too short");
        if (std::memcmp(data_.data(), "bplist00", kHeaderSize) != 0) fail("no bplist00 header");
        const std::size_t trailer = data_.size() - kTrailerSize;
        offsetSize_ = data_[trailer + 6];
        refSize_ = data_[trailer + 7];
        objectCount_ = bigEndian(trailer + 8, 8);
        const std::uint64_t top = bigEndian(trailer + 16, 8);
        offsetTableOffset_ = bigEndian(trailer + 24, 8);
        // Must come before the steps below and in object() that divide by these sizes.
        if (!validSize(offsetSize_) || !validSize(refSize_)) fail("bad integer sizes in the trailer");
        if (objectCount_ == 0 || top >= objectCount_) fail("bad object count or top object");
        if (offsetTableOffset_ < kHeaderSize || offsetTableOffset_ > trailer) fail("offset table outside the data");
        // Dividing instead of multiplying keeps a huge count from wrapping. The check also ties
        // objectCount_ to the length of the data, which bounds the allocation of onPath_.
        if (objectCount_ > (trailer - offsetTableOffset_) / offsetSize_) fail("offset table runs into the trailer");
        // Shared objects are decoded again for each reference, so thirty arrays that each refer
        // twice to the next would grow to about a billion elements. The allowance is 1,048,576
        // units or 64 per byte, whichever is larger; the second takes over above 16,384 bytes.
        budget_ = std::max<std::uint64_t>(1u << 20, std::uint64_t(data_.size()) * 64);
        onPath_.assign(std::size_t(objectCount_), false);
        return object(top, 0);
    }

private:
    [[noreturn]] static void fail(const std::string& reason) { throw PropertyListError(reason); }
    static bool validSize(std::uint64_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

    // Compares with the space left instead of adding at + count, which could wrap for a count near
    // 2^64.
    void need(std::uint64_t at, std::uint64_t count) const {
        if (at > offsetTableOffset_ || count > offsetTableOffset_ - at) fail("object runs past the object area");
    }

    std::uint64_t bigEndian(std::uint64_t at, std::uint64_t bytes) const {
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < bytes; ++i) value = (value << 8) | data_[std::size_t(at + i)];
        return value;
    }

    void spend(std::uint64_t units) {
        if (units > budget_) fail("shared objects expand too far");
        budget_ -= units;
    }

    // The index must be below objectCount_, which object() checks first. An accepted offset lies
    // strictly before the table, so the marker byte can be read without need().
    std::uint64_t offsetOf(std::uint64_t index) const {
        const std::uint64_t offset = bigEndian(offsetTableOffset_ + index * offsetSize_, offsetSize_);
        if (offset < kHeaderSize || offset >= offsetTableOffset_) fail("object offset outside the object area");
        return offset;
    }

    // The count of a marker's low nibble, or of the integer that follows it; `at` moves
    // to the first byte of the object's contents.
    std::uint64_t count(std::uint8_t marker, std::uint64_t& at) const {
        if ((marker & 0x0F) != 0x0F) return marker & 0x0F;
        need(at, 1);
        const std::uint8_t intMarker = data_[std::size_t(at)];
        if ((intMarker & 0xF0) != kInt || (intMarker & 0x0F) > 3) fail("bad count");
        const std::uint64_t bytes = 1ULL << (intMarker & 0x0F);
        need(at + 1, bytes);
        const std::uint64_t value = bigEndian(at + 1, bytes);
        at += 1 + bytes;
        return value;
    }

    // Decodes one object and, through array() and dictionary(), what it refers to. The budget is
    // charged one unit per visit, plus the bytes of strings and data and the references of
    // collections.
    PropertyValue object(std::uint64_t index, int depth) {
        if (index >= objectCount_) fail("reference to a missing object");
        if (depth > kMaximumDepth) fail("nesting too deep");
        spend(1);
        std::uint64_t at = offsetOf(index);
        const std::uint8_t marker = data_[std::size_t(at)];
        ++at;
        const std::uint8_t kind = marker & 0xF0;
        switch (kind) {
        case 0x00:
            if (marker == kFalse) return false;
            if (marker == kTrue) return true;
            fail("null and fill objects are not property values");
        case kInt: {
            const int log2 = marker & 0x0F;
            if (log2 > 4) fail("bad integer size");
            const std::uint64_t bytes = 1ULL << log2;
            need(at, bytes);
            if (bytes == 16) {
                // A 128-bit integer: the high half is zero for the unsigned values written this way.
                const std::uint64_t high = bigEndian(at, 8);
                const std::uint64_t low = bigEndian(at + 8, 8);
                // An unsigned value above 2^63 - 1 is capped there. A negative one that fits 64
                // bits has a high half of all ones, and its low half is already its two's
                // complement form.
                if (high == 0) return low > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max() : std::int64_t(low);
                return std::int64_t(low);
            }
            const std::uint64_t raw = bigEndian(at, bytes);
            // Shorter forms are zero-extended, so 10 FF is 255; the eight-byte form gets its sign
            // from the cast.
            return std::int64_t(raw);
        }
        case kReal: {
            const int log2 = marker & 0x0F;
            if (log2 == 2) {
                need(at, 4);
                return double(std::bit_cast<float>(std::uint32_t(bigEndian(at, 4))));
            }
            if (log2 != 3) fail("bad real size");
            need(at, 8);
            return std::bit_cast<double>(bigEndian(at, 8));
        }
        case 0x30:
            if (marker != kDate) fail("bad date");
            need(at, 8);
            return Date::fromReferenceDate(std::bit_cast<double>(bigEndian(at, 8)));
        case kData: {
            const std::uint64_t n = count(marker, at);
            need(at, n);
            spend(n);
            return Data(data_.begin() + std::ptrdiff_t(at), data_.begin() + std::ptrdiff_t(at + n));
        }
        case kAsciiString: {
            const std::uint64_t n = count(marker, at);
            need(at, n);
            spend(n);
            std::string text;
            // Each byte is taken as a code point, so one of 0x80 or more becomes two UTF-8 bytes
            // and the text stays well-formed.
            for (std::uint64_t i = 0; i < n; ++i) appendUtf8(text, data_[std::size_t(at + i)]);
            return text;
        }
        case kUtf16String: {
            const std::uint64_t n = count(marker, at);
            // Keeps n * 2 from wrapping to a small number that need() would let through.
            if (n > std::numeric_limits<std::uint64_t>::max() / 2) fail("string too long");
            need(at, n * 2);
            spend(n * 2);
            std::string text;
            for (std::uint64_t i = 0; i < n; ++i) {
                const char16_t unit = char16_t(bigEndian(at + 2 * i, 2));
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600. A surrogate without
                // its partner falls through to U+FFFD.
                if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n) {
                    const char16_t next = char16_t(bigEndian(at + 2 * (i + 1), 2));
                    if (next >= 0xDC00 && next <= 0xDFFF) {
                        appendUtf8(text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(next) - 0xDC00));
                        ++i;
                        continue;
                    }
                }
                appendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? char32_t(0xFFFD) : char32_t(unit));
            }
            return text;
        }
        case kArray:
        case kSet:
        case kDict: {
            const std::uint64_t n = count(marker, at);
            const std::uint64_t refs = kind == kDict ? n * 2 : n;
            // Must come before refs is used: past this limit n * 2, or its product with refSize_,
            // could wrap and pass need().
            if (n > std::numeric_limits<std::uint64_t>::max() / 2 / refSize_) fail("collection too large");
            need(at, refs * refSize_);
            spend(refs);
            // The flag marks objects still being decoded further up, so only a reference back to
            // an ancestor fails. An array may list the same child twice, as the flag is cleared
            // after each visit.
            if (onPath_[std::size_t(index)]) fail("reference cycle");
            onPath_[std::size_t(index)] = true;
            PropertyValue result = kind == kDict ? PropertyValue(dictionary(at, n, depth)) : PropertyValue(array(at, n, depth));
            onPath_[std::size_t(index)] = false;
            return result;
        }
        default:
            fail("unsupported object type");
        }
    }

    PropertyValue::Array array(std::uint64_t at, std::uint64_t n, int depth) {
        PropertyValue::Array elements;
        // The caller's need() has shown that n references are present, which keeps this
        // reservation in proportion to the data.
        elements.reserve(std::size_t(n));
        for (std::uint64_t i = 0; i < n; ++i) elements.push_back(object(bigEndian(at + i * refSize_, refSize_), depth + 1));
        return elements;
    }

    // The references of the keys come first, then those of the values: with n = 3 and one-byte
    // references, key 1 is read from at + 1 and value 1 from at + 4. When a key occurs twice, the
    // later value wins.
    PropertyValue::Dictionary dictionary(std::uint64_t at, std::uint64_t n, int depth) {
        PropertyValue::Dictionary entries;
        for (std::uint64_t i = 0; i < n; ++i) {
            PropertyValue key = object(bigEndian(at + i * refSize_, refSize_), depth + 1);
            if (!key.string()) fail("dictionary key that is no string");
            PropertyValue value = object(bigEndian(at + (n + i) * refSize_, refSize_), depth + 1);
            entries.insert_or_assign(*key.string(), std::move(value));
        }
        return entries;
    }

    std::span<const std::uint8_t> data_;
    std::uint64_t offsetSize_ = 0;
    std::uint64_t refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t offsetTableOffset_ = 0;
    std::uint64_t budget_ = 0;
    std::vector<bool> onPath_;
};

}  // namespace

Data PropertyListSerialization::binaryData(const PropertyValue& propertyList) { return Writer().write(propertyList); }

PropertyValue PropertyListSerialization::propertyList(std::span<const std::uint8_t> data) { return Reader(data).read(); }

}  // namespace ns
