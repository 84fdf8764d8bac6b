// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/lost_line_notice.h"

#include <cstddef>
#include <string>

#include "core/cp437.h"

namespace {

// The PC's reverse video: black on light grey, the cleared screen's colours swapped.
constexpr int kForeground = 0;
constexpr int kBackground = 7;

int Row(size_t line) {
  return LostLineNotice::kFirstRow + static_cast<int>(line);
}

// The text of one line centred in the notice's width, in code-page-437 codes.
std::string Centred(std::string_view utf8) {
  const std::string codes = Cp437FromUtf8(utf8);
  const size_t width = LostLineNotice::kWidth;
  // Counted in codes, not UTF-8 bytes. A text of 35 codes in width 40 gets (40 - 35) / 2 = 2
  // blanks on the left and 3 on the right; one wider than the notice starts at its left edge and
  // is cut.
  const size_t left = codes.size() < width ? (width - codes.size()) / 2 : 0;
  std::string line(left, ' ');
  line += codes.substr(0, width - left);
  line.resize(width, ' ');
  return line;
}

}  // namespace

void LostLineNotice::show(Console& console) {
  // Cells are saved only while no copy is held: a second show would otherwise save the notice
  // itself, and hide would put that back.
  if (!covered_) {
    covered_.emplace();
    for (size_t line = 0; line < kLines.size(); ++line) {
      for (int offset = 0; offset < kWidth; ++offset) {
        (*covered_)[line * kWidth + static_cast<size_t>(offset)] =
            console.cell(Row(line), kFirstColumn + offset);
      }
    }
  }
  // Drawing moves the cursor and changes the colours, so both are read first.
  const CursorPosition cursor = console.cursor();
  const int foreground = console.foreground();
  const int background = console.background();
  console.setColours(kForeground, kBackground);
  for (size_t line = 0; line < kLines.size(); ++line) {
    console.placeCursor(Row(line), kFirstColumn);
    console.writeCodes(Centred(kLines[line]));
  }
  if (foreground >= 0 && background >= 0) console.setColours(foreground, background);
  console.restoreCursor(cursor);
}

void LostLineNotice::hide(Console& console) {
  if (!covered_) return;
  for (size_t line = 0; line < kLines.size(); ++line) {
    for (int offset = 0; offset < kWidth; ++offset) {
      console.restoreCell(Row(line), kFirstColumn + offset,
                          (*covered_)[line * kWidth + static_cast<size_t>(offset)]);
    }
  }
  // Dropping the copy lets the next show save the screen afresh.
  covered_.reset();
}

// Compares character codes on the screen, not colours, and does not consult covered_.
bool LostLineNotice::shownOn(const Console& console) {
  for (size_t line = 0; line < kLines.size(); ++line) {
    const std::string codes = Centred(kLines[line]);
    for (int offset = 0; offset < kWidth; ++offset) {
      // Where char is signed, codes from 128 up would be negative without the cast.
      const uint8_t code = static_cast<uint8_t>(codes[static_cast<size_t>(offset)]);
      if (console.cell(Row(line), kFirstColumn + offset).code != code) return false;
    }
  }
  return true;
}
