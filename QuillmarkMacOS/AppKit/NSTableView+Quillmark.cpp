/*
 * Reloads given rows in column 0, leaving other columns alone.
 */
#include "NSTableView+Quillmark.h"

namespace qmmac {

void reloadData(ns::TableView& table, const ns::IndexSet& forRowIndexes) { table.reloadData(forRowIndexes, {0}); }

}  // namespace qmmac
