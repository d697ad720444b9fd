// The readers of the colour-emoji font's head, name, maxp, post and sbix tables. Each
// takes the bytes of exactly one table and returns its record; every field is read with
// a bounds check, and a table that is too short or inconsistent throws FontTableError
// (after one log line) instead of being read past its end. The sbix reader keeps only
// offsets and lengths; the image bytes stay in the table.
#pragma once

#include "Emojis/AppleEmojis/TrueTypeTables.h"

#include <cstdint>
#include <span>

namespace emojis::AppleEmojiFontParsers {

using TableBytes = std::span<const std::uint8_t>;

TtfHeadTable parseHeadTable(TableBytes data);
TtfNameTable parseNameTable(TableBytes data);
TtfMaxpTable parseMaxpTable(TableBytes data);
TtfPostTable parsePostTable(TableBytes data);
TtfSbixTable parseSbixTable(TableBytes data, std::uint16_t numGlyphs);

// Seconds since 1904-01-01 00:00:00 UTC, the head table's clock, as a date.
ns::Date dateFromLongDateTime(std::int64_t secondsSince1904);

// The platform's byte-count text in file style with the exact count: "824 bytes",
// "1 KB (1,000 bytes)", "40.3 MB (40,318,512 bytes)".
std::string byteCountText(std::uint64_t bytes);

}  // namespace emojis::AppleEmojiFontParsers
