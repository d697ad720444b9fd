// A short readable name for the current thread, and the current call stack as records.
#pragma once

#include "QuillmarkAll/foundation/Encodable+Quillmark.h"

#include <optional>
#include <string>
#include <vector>

namespace qm {

// "MT" on the main thread; else the thread's own name; else "Q:" and the label of the
// queue whose block runs here; else the thread object's address.
std::string currentGoodName();

// One call-stack line (frame, module, 0x address, symbol, "+", offset). A symbol with one
// blank is joined into one word; any other shape prints a line and gives nothing.
std::optional<QmBacktraceSymbol> parseBacktraceSymbol(const std::string& line);

// The caller's stack, innermost first, without this function's own frame; lines that do
// not parse become {-1, "", 0, line, 0}.
std::vector<QmBacktraceSymbol> callStackSymbolsParsed();

namespace detail {
// The records of the lines after the first.
std::vector<QmBacktraceSymbol> parseCallStackLines(const std::vector<std::string>& lines);
}  // namespace detail

}  // namespace qm
