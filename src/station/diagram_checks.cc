// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "core/cp437.h"
#include "core/escaped_text.h"
#include "station/layout_checker.h"

void LayoutChecker::checkDiagram(const toml::table& root) {
  const toml::node* node = root.get("diagram");
  if (node == nullptr) {
    // An area lacks it at its header, a station of one area in the whole file.
    const bool area = !section_.empty();
    error(area ? area_.at : kWholeFile,
          std::string(area ? "[[area]] has no diagram" : "no diagram") +
              "; give the picture inside the desk frame as diagram = '''…''' (at most 10 "
              "lines of 78 characters)");
    return;
  }
  const toml::value<std::string>* text = node->as_string();
  if (text == nullptr) {
    error(PlaceOf(*node), "diagram must be a text, written between ''' and '''");
    return;
  }
  const std::optional<TextPlace> start = diagramStart(*node);
  if (!start) return;
  diagram_ = ReadDiagram(text->get(), *start, errors_);
  diagramStart_ = start;
}

/// A symbol draws every cell of its box, so a letter or digit of the picture there would not
/// be seen; one note per symbol row, at the first such character, naming what goes.
void LayoutChecker::noteHiddenText() {
  if (!diagramStart_) return;
  for (const ElementFound& element : elements_) {
    if (!element.placed) continue;
    const Symbol symbol = SymbolOf(*element.kind);
    for (int r = 1; r <= symbol.height; ++r) {
      const int screenRow = *element.row + r - 1;
      int first = 0;
      int last = 0;
      for (int c = 1; c <= symbol.width; ++c) {
        const int screenColumn = *element.column + c - 1;
        const uint8_t shown = diagramCell(screenRow, screenColumn);
        if (!IsPictureText(shown) || shown == drawnCode(element, symbol, r, c)) continue;
        if (first == 0) first = screenColumn;
        last = screenColumn;
      }
      if (first > 0) noteHidden(element, screenRow, first, last);
    }
  }
}

uint8_t LayoutChecker::diagramCell(int screenRow, int screenColumn) const {
  return diagram_[static_cast<size_t>(screenRow - kDiagramTop)]
                 [static_cast<size_t>(screenColumn - kDiagramLeft)];
}

int LayoutChecker::drawnCode(const ElementFound& element, const Symbol& symbol, int r, int c) {
  const ElementLook& look = element.kind->look;
  if (r == look.digitRow && c == look.digitColumn) return desk_keys::kDigitZero + element.key;
  return symbol.cell[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

void LayoutChecker::noteHidden(const ElementFound& element, int screenRow, int first, int last) {
  std::string hidden;
  for (int column = first; column <= last; ++column) {
    AppendUtf8(hidden, Cp437ToUnicode(diagramCell(screenRow, column)));
  }
  const TextPlace at = PlaceOfCell(*diagramStart_, screenRow - kDiagramTop, first - kDiagramLeft);
  std::string message = "the symbol of element ";
  message += std::to_string(element.key);
  message += " hides \"";
  message += EscapeControlCharacters(hidden);
  message += "\" of the diagram (screen row ";
  message += std::to_string(screenRow);
  message += first == last ? ", column " : ", columns ";
  message += std::to_string(first);
  if (last != first) {
    message += " to ";
    message += std::to_string(last);
  }
  message += "); move the element or the text";
  note({at.line, at.column}, std::move(message));
}

/// Where the diagram's first character stands in the file. A basic string with an escape is
/// refused: its text would not be the picture that the file shows.
std::optional<TextPlace> LayoutChecker::diagramStart(const toml::node& node) {
  const Place at = PlaceOf(node);
  std::string_view raw = rawFrom(at);
  const bool literal = raw.starts_with('\'');
  const bool multiLine = raw.starts_with("'''") || raw.starts_with("\"\"\"");
  const size_t quotes = multiLine ? 3 : 1;
  TextPlace start{at.line, at.column + static_cast<int>(quotes)};
  raw.remove_prefix(std::min(quotes, raw.size()));
  // A line end right after the opening quotes belongs to no line.
  if (multiLine && (raw.starts_with('\n') || raw.starts_with("\r\n"))) {
    start = {at.line + 1, 1};
  }
  if (!literal) {
    const Place end = PlaceOf(node.source().end);
    if (const std::optional<Place> escape = firstBackslash(at, end)) {
      error(*escape,
            "an escape in the diagram; write the diagram between ''' and ''', where every "
            "character stands for itself");
      return std::nullopt;
    }
  }
  return start;
}
