// Small operations on tables.
#pragma once

#include "appkit/TableView.h"

namespace qmmac {

// Reloads the rows in the first column only.
void reloadData(ns::TableView& table, const ns::IndexSet& forRowIndexes);

}  // namespace qmmac
