// Writes small sfnt fonts and 'ttcf' collections from tables given as bytes, for tests
// of the font readers. Tables are laid out in the order given, each padded to four bytes;
// the checksums are left at 0, as no reader here checks them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bvtest {

using Bytes = std::vector<std::uint8_t>;

inline void putU8(Bytes& b, std::uint8_t v) { b.push_back(v); }
inline void putU16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}
inline void putU32(Bytes& b, std::uint32_t v) {
    putU16(b, std::uint16_t(v >> 16));
    putU16(b, std::uint16_t(v));
}
inline void putI64(Bytes& b, std::int64_t v) {
    putU32(b, std::uint32_t(std::uint64_t(v) >> 32));
    putU32(b, std::uint32_t(std::uint64_t(v)));
}
inline void putText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
inline void setU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(v >> (24 - 8 * k));
}
inline std::uint32_t tag(const std::string& t) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | std::uint8_t(k < int(t.size()) ? t[k] : ' ');
    return v;
}

struct SfntTable {
    std::string tag;
    Bytes bytes;
};
using SfntFaceTables = std::vector<SfntTable>;

namespace detail {
// The offset table and records of a face whose tables start at `tablesAt`; returns the
// tables' bytes to append, and advances `tablesAt` past them.
inline Bytes faceDirectory(const SfntFaceTables& tables, std::uint32_t& tablesAt, Bytes& tableBytes,
                           std::uint32_t version) {
    Bytes dir;
    putU32(dir, version);
    putU16(dir, std::uint16_t(tables.size()));
    putU16(dir, 0);
    putU16(dir, 0);
    putU16(dir, 0);
    for (const auto& t : tables) {
        putU32(dir, tag(t.tag));
        putU32(dir, 0);
        putU32(dir, tablesAt);
        putU32(dir, std::uint32_t(t.bytes.size()));
        tableBytes.insert(tableBytes.end(), t.bytes.begin(), t.bytes.end());
        while (tableBytes.size() % 4) tableBytes.push_back(0);
        tablesAt = std::uint32_t(tablesAt + ((t.bytes.size() + 3) / 4) * 4);
    }
    return dir;
}
}  // namespace detail

// A plain font of the tables.
inline Bytes sfntFont(const SfntFaceTables& tables, std::uint32_t version = 0x00010000) {
    std::uint32_t at = std::uint32_t(12 + 16 * tables.size());
    Bytes tableBytes;
    Bytes out = detail::faceDirectory(tables, at, tableBytes, version);
    out.insert(out.end(), tableBytes.begin(), tableBytes.end());
    return out;
}

// A 'ttcf' collection (version 1.0) of the faces, directories first, then every table.
inline Bytes sfntCollection(const std::vector<SfntFaceTables>& faces) {
    Bytes out;
    putText(out, "ttcf");
    putU16(out, 1);
    putU16(out, 0);
    putU32(out, std::uint32_t(faces.size()));
    std::uint32_t dirAt = std::uint32_t(12 + 4 * faces.size());
    for (const auto& f : faces) {
        putU32(out, dirAt);
        dirAt = std::uint32_t(dirAt + 12 + 16 * f.size());
    }
    std::uint32_t tablesAt = dirAt;
    Bytes tableBytes;
    for (const auto& f : faces) {
        Bytes dir = detail::faceDirectory(f, tablesAt, tableBytes, 0x00010000);
        out.insert(out.end(), dir.begin(), dir.end());
    }
    out.insert(out.end(), tableBytes.begin(), tableBytes.end());
    return out;
}

// One record of a name table, with its text already encoded.
struct NameRecord {
    std::uint16_t platformID = 1;
    std::uint16_t encodingID = 0;
    std::uint16_t languageID = 0;
    std::uint16_t nameID = 0;
    Bytes text;
};

// ASCII text as UTF-16 big-endian units.
inline Bytes utf16be(const std::string& ascii) {
    Bytes b;
    for (unsigned char c : ascii) putU16(b, c);
    return b;
}
inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A format 0 name table; `storageGap` bytes of padding lie between the records and the
// strings, and the stored string offset says so.
inline Bytes nameTable(const std::vector<NameRecord>& records, std::uint16_t storageGap = 0) {
    Bytes b;
    putU16(b, 0);
    putU16(b, std::uint16_t(records.size()));
    putU16(b, std::uint16_t(6 + 12 * records.size() + storageGap));
    Bytes strings;
    for (const auto& r : records) {
        putU16(b, r.platformID);
        putU16(b, r.encodingID);
        putU16(b, r.languageID);
        putU16(b, r.nameID);
        putU16(b, std::uint16_t(r.text.size()));
        putU16(b, std::uint16_t(strings.size()));
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    b.insert(b.end(), storageGap, 0xEE);
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
}

}  // namespace bvtest
