// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

/// A built-in table: its rows of integers one after the other. Row boundaries mean nothing to
/// the reader; each loader knows how many values a row holds.
using TableRows = std::span<const int16_t>;

/// First value of the row that closes the symbol table and the element placement table; the
/// loaders test only this value of it.
inline constexpr int16_t kEndRow = 999;

/// Hands out the values of one table in order. A loader starts its own reader at the first value
/// of its table, which is what resetting the reader to that table means.
class TableReader {
 public:
  explicit TableReader(TableRows table) : table_(table) {}

  /// The next value. Reading past the last value raises error 9: the built-in tables are checked
  /// when the program is built, so only a faulty table handed in by a caller gets there.
  int16_t next();

 private:
  TableRows table_;
  size_t position_ = 0;
};
