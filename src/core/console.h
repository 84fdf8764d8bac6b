// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/desk_probe.h"

/// The colours the desk is written in: black on light grey.
inline constexpr int kDeskForeground = 0;
inline constexpr int kDeskBackground = 7;

/// Colour value of a cell that keeps the terminal's own colour (the screen was cleared
/// before the desk set any colour).
inline constexpr int8_t kTerminalColour = -1;

/// A cell's colours: foreground 0-15, background 0-7.
struct Colours {
  int foreground = kDeskForeground;
  int background = kDeskBackground;
};

struct Cell {
  uint8_t code = 32;
  int8_t foreground = kTerminalColour;  ///< 0-15, or kTerminalColour
  int8_t background = kTerminalColour;  ///< 0-7, or kTerminalColour
  bool operator==(const Cell&) const = default;
};

/// Where the next character goes. `column` is 81 while the cursor waits at the end of a row
/// after a write into column 80.
struct CursorPosition {
  int row = 1;
  int column = 1;
  bool operator==(const CursorPosition&) const = default;
};

/// The 80 x 25 text screen as the desk sees it, with the console's cursor rules. This model is
/// the truth; a terminal only presents it.
class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  /// Every cell blank in the colours in force; cursor to (1, 1).
  void clear();
  /// Raises error 5 for a foreground outside 0-15 or a background outside 0-7.
  void setColours(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  /// Raises error 5 for a position off the screen.
  void placeCursor(int row, int column);
  CursorPosition cursor() const { return cursor_; }
  /// Puts back a position taken from cursor(), the waiting state at a row's end included.
  void restoreCursor(CursorPosition position);

  /// Writes one code-page-437 character at the cursor; raises error 5 above 255. A write into
  /// column 80 leaves the cursor waiting at the end of the row and never scrolls; only the next
  /// character goes on at column 1 of the next row (scrolling if that row would be 26).
  void writeChar(int code);
  /// The same in `colours`, which are not put in force. Raises error 5 for colours outside the
  /// ranges setColours takes.
  void writeChar(int code, Colours colours);
  /// Writes a text given in UTF-8 (umlauts become their code-page-437 codes).
  void writeText(std::string_view utf8);
  /// Writes code-page-437 codes as they stand.
  void writeCodes(std::string_view codes);
  /// Moves the cursor to column 1 of the next row; on row 25 the screen scrolls up one row.
  void endLine();
  /// A blank (or '-') for the sign, the decimal digits, one blank.
  void writeInteger(int value);

  const Cell& cell(int row, int column) const;
  /// Puts back a cell taken from cell(), colours and all, also the terminal's own; the cursor
  /// stays where it is. Raises error 5 for a position off the screen.
  void restoreCell(int row, int column, const Cell& cell);
  /// The codes of one row, columns `first` to `last`, as UTF-8 glyphs (for tests and dumps).
  std::string rowText(int row, int first = 1, int last = kColumns) const;

  /// Counts every change of the grid or cursor, so a presenter can skip unchanged frames.
  uint64_t revision() const { return revision_; }

  /// Lets a test watch every write; nullptr (the default) for none.
  void setObserver(ConsoleObserver* observer) { observer_ = observer; }

 private:
  void scrollUp();
  void put(int code, int8_t foreground, int8_t background);
  Cell& at(int row, int column);

  std::array<Cell, kRows * kColumns> cells_{};
  int8_t foreground_ = kTerminalColour;
  int8_t background_ = kTerminalColour;
  CursorPosition cursor_{};
  uint64_t revision_ = 0;
  ConsoleObserver* observer_ = nullptr;
};
