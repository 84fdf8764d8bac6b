#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/errors.h"

/// A built-in table: its rows of integers one after the other. Row boundaries mean nothing to
/// the reader; each loader knows how many values a row holds.
using TableRows = std::span<const int16_t>;

/// First value of the row that closes the symbol table and the element placement table; the
/// loaders test only this value of it.
inline constexpr int16_t kEndRow = 999;

/// Hands out the values of one table in order. A loader starts its own reader at the first value
/// of its table, which is what resetting the reader to that table means. Usable at compile time,
/// so the checks of the built-in tables walk them exactly as the loaders do.
class TableReader {
 public:
  constexpr explicit TableReader(TableRows table) : table_(table) {}

  /// The next value. Reading past the last value raises error 9 (at compile time it fails the
  /// build): only a faulty table can get there.
  constexpr int16_t next() {
    if (position_ >= table_.size()) {
      RaiseError(error::kIndexOutOfRange, ErrorModule::kScreen, static_cast<int>(position_),
                 "read past the end of a built-in table");
    }
    return table_[position_++];
  }
  /// How many values are left unread.
  constexpr size_t remaining() const { return table_.size() - position_; }

 private:
  TableRows table_;
  size_t position_ = 0;
};
