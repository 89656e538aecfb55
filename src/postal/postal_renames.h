#pragma once
// Places renamed after a dictionary was made: Japan Post's later releases
// carry the new names under the same codes, so an address in the new name
// fits the old code while the dictionary in use is older than the rename.
#include <span>
#include <string_view>

#include "postal/postal_readers.h"

namespace penko::postal {

struct Rename {
    YearMonth date;           // the day the new names took effect, by its month
    std::string_view pref;    // "静岡県"
    std::string_view oldCity; // "浜松市北区", as the dictionary writes the city
    std::string_view newCity; // "浜松市中央区"
    std::string_view towns;   // towns that moved, separated by "、"; empty: every town
    bool exceptTowns = false; // true: every town but those
};

// Every rename known, oldest first.
std::span<const Rename> knownRenames();

} // namespace penko::postal
