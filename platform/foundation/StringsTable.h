// Reader of the platform's ".strings" string tables: entries `"key" = "value";` (or a
// bare `"key";`, whose value is the key), unquoted words for keys or values, C comments,
// the escapes \" \\ \n \t \r \0 and \Uxxxx (UTF-16 code units, pairs joined), in UTF-8 or
// in UTF-16 with a byte-order mark. A broken table keeps the entries before the fault.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

struct StringsTableParse {
    std::map<std::string, std::string> entries;
    // The first fault, e.g. "unterminated string at line 4"; none when the table is sound.
    std::optional<std::string> problem;
};

StringsTableParse parseStringsTable(std::string_view bytes);

}  // namespace ns
