// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <utility>

#include "core/console.h"

/// The colours the desk is written in.
inline constexpr Colours kDeskColours{kDeskForeground, kDeskBackground};

/// Where a write leaves the console's cursor, which is where an error end writes its line:
/// waiting after the last cell written, or at column 1 of the next row.
enum class CursorAfter { kLastCell, kNextRow };

// The writes of the running desk and of the simulator: each names its place and its colours, so
// none depends on, or changes, the colours in force or a cursor placed before it, and an event
// served between two writes cannot make either come out in the other's colours.

/// Writes code-page-437 `codes` from (row, column) on in `colours`, by the console's rules.
/// Raises error 5 for a place off the screen.
void WriteCodes(Console& screen, int row, int column, std::string_view codes, Colours colours,
                CursorAfter after = CursorAfter::kLastCell);
/// The same for one code.
void WriteCode(Console& screen, int row, int column, int code, Colours colours,
               CursorAfter after = CursorAfter::kLastCell);
/// The same for a text in UTF-8 (umlauts become their code-page-437 codes).
void WriteText(Console& screen, int row, int column, std::string_view utf8, Colours colours,
               CursorAfter after = CursorAfter::kLastCell);
/// A blank (or '-') for the sign, the decimal digits, one blank.
void WriteInteger(Console& screen, int row, int column, int value, Colours colours,
                  CursorAfter after = CursorAfter::kLastCell);

/// Gives the cell at (row, column) the code `code` and leaves its colours and the cursor as they
/// are.
void ReplaceCode(Console& screen, int row, int column, uint8_t code);

/// Every cell blank in the colours in force (the terminal's own before any were put in force);
/// the cursor to (1, 1).
void ClearScreen(Console& screen);
/// Puts `colours` in force for the writes that take the colours in force: a clear, and the
/// error end's lines at the cursor.
void PutColoursInForce(Console& screen, Colours colours);

/// Runs `writes` and puts the cursor back where it was before them, so that the error end, which
/// writes at the cursor, follows the desk's own writes and not these. An error raised by
/// `writes` leaves the cursor where they left it.
template <typename Writes>
void WithCursorKept(Console& screen, Writes&& writes) {
  const CursorPosition kept = screen.cursor();
  std::forward<Writes>(writes)();
  screen.restoreCursor(kept);
}
