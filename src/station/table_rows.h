// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>

/// One row of a built-in table as it is written in the source. The loaders never see rows, only
/// the flattened values; the rows are kept so the build can check each row's length.
struct TableRow {
  static constexpr size_t kCapacity = 20;

  constexpr TableRow(std::initializer_list<int16_t> row) : size(row.size()) {
    if (row.size() > kCapacity) throw std::length_error("table row too long");
    std::copy(row.begin(), row.end(), values.begin());
  }
  constexpr int16_t operator[](size_t index) const { return values[index]; }

  std::array<int16_t, kCapacity> values{};
  size_t size = 0;
};

using TableRowList = std::span<const TableRow>;

constexpr size_t ValueCount(TableRowList rows) {
  size_t count = 0;
  for (const TableRow& row : rows) count += row.size;
  return count;
}

/// The values of `rows` one after the other, as the table reader takes them. `Count` must be
/// ValueCount(rows).
template <size_t Count>
constexpr std::array<int16_t, Count> Flatten(TableRowList rows) {
  if (ValueCount(rows) != Count) throw std::length_error("wrong value count");
  std::array<int16_t, Count> values{};
  size_t next = 0;
  for (const TableRow& row : rows) {
    for (size_t i = 0; i < row.size; ++i) values[next++] = row[i];
  }
  return values;
}
