#include "platform/size_notice.h"

#include "core/console.h"

bool ShowsWholeDesk(int columns, int rows) {
  return columns >= Console::kColumns && rows >= Console::kRows;
}

std::string SizeNotice(int columns, int rows, std::string_view needs) {
  const std::string text = "Terminal " + std::to_string(columns) + " × " + std::to_string(rows) +
                           " – " + std::string(needs) + " " + std::to_string(Console::kColumns) +
                           " × " + std::to_string(Console::kRows);
  std::string cells;
  int width = 0;
  for (size_t i = 0; i < text.size() && width < columns;) {
    // Every glyph of the notice is one cell wide; a cell is one UTF-8 sequence.
    size_t length = 1;
    while (i + length < text.size() &&
           (static_cast<unsigned char>(text[i + length]) & 0xc0) == 0x80) {
      ++length;
    }
    cells.append(text, i, length);
    i += length;
    ++width;
  }
  if (width < columns) cells.append(static_cast<size_t>(columns - width), ' ');
  return cells;
}
