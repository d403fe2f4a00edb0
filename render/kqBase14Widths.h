#pragma once
// Advance widths of the standard Type 1 fonts, in 1/1000 of the font size,
// for PDF fonts that name a standard font without widths of their own.
// Helvetica and Times are keyed by character, Symbol by its character code;
// each table is sorted by key. Made by tools/make-base14-widths.
#include <algorithm>
#include <cstdint>
#include <vector>

struct TkqBuiltInWidth {
  std::uint32_t Key;
  int Width;
};

extern const std::vector<TkqBuiltInWidth> kqHelvetica, kqHelveticaBold, kqHelveticaOblique, kqHelveticaBoldOblique;
extern const std::vector<TkqBuiltInWidth> kqTimesRoman, kqTimesBold, kqTimesItalic, kqTimesBoldItalic;
extern const std::vector<TkqBuiltInWidth> kqSymbol;

// The width of `key` in a table; -1 when the table has none.
inline int kqBuiltInWidth(const std::vector<TkqBuiltInWidth>& table, std::uint32_t key) {
  auto at = std::lower_bound(table.begin(), table.end(), key,
                             [](const TkqBuiltInWidth& entry, std::uint32_t k) { return entry.Key < k; });
  return at != table.end() && at->Key == key ? at->Width : -1;
}
