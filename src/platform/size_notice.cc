// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/size_notice.h"

#include "core/console.h"
#include "link/lost_line_notice.h"

// Compares a terminal with the console's size and builds single rows of text cut to a given width.
// SizeNotice and LostLineRow put their texts together and pass them to FitToRow, which clips
// through FirstCells and then pads. Widths count UTF-8 sequences, not bytes.
bool ShowsWholeDesk(int columns, int rows) {
  return columns >= Console::kColumns && rows >= Console::kRows;
}

std::string FirstCells(std::string_view utf8, int cells) {
  std::string fitting;
  int width = 0;
  for (size_t i = 0; i < utf8.size() && width < cells;) {
    // A cell is one UTF-8 sequence.
    size_t length = 1;
    // Bytes of the form 10xxxxxx continue a sequence, so "×" (0xC3 0x97) is copied whole: length
    // 2, width 1.
    while (i + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + length]) & 0xc0) == 0x80) {
      ++length;
    }
    fitting.append(utf8, i, length);
    i += length;
    ++width;
  }
  return fitting;
}

namespace {

// Exactly `columns` cells of `text`.
std::string FitToRow(std::string_view text, int columns) {
  std::string cells = FirstCells(text, columns);
  int width = 0;
  for (unsigned char c : cells) width += (c & 0xc0) != 0x80;
  // With `columns` zero or negative, the width is 0 and nothing is padded, so the cast never sees
  // a negative number.
  if (width < columns) cells.append(static_cast<size_t>(columns - width), ' ');
  return cells;
}

}  // namespace

std::string SizeNotice(int columns, int rows, std::string_view needs, std::string_view first) {
  std::string text = "Terminal " + std::to_string(columns) + " × " + std::to_string(rows) + " – " +
                     std::string(needs) + " " + std::to_string(Console::kColumns) + " × " +
                     std::to_string(Console::kRows);
  // Clipping takes from the end, so on a narrow row `first` outlasts the sizes.
  if (!first.empty()) text = std::string(first) + " " + text;
  return FitToRow(text, columns);
}

std::string LostLineRow(int columns) {
  std::string text;
  for (std::string_view line : LostLineNotice::kLines) {
    if (!text.empty()) text += ' ';
    text += line;
  }
  return FitToRow(text, columns);
}
