// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// curses fails on a terminal that reports 32768 rows or columns or more (a broken emulator,
/// a size set by hand): it refuses to start, or crashes on the resize. The desk uses 80 x 25;
/// a terminal larger than any screen is handed to curses at the size below instead, through the
/// LINES and COLUMNS variables that curses reads in place of the terminal's own report.
namespace terminal_size_limit {

inline constexpr int kLargestExtent = 1000;

/// Call before curses starts and before each read of the keyboard (where curses takes in a
/// resize): looks at the size the terminal on `fd` reports and sets, or gives back, LINES and
/// COLUMNS accordingly.
void Apply(int fd);

}  // namespace terminal_size_limit
