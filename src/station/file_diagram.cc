// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/file_diagram.h"

#include <cstdio>
#include <string>

#include "core/cp437.h"
#include "core/escaped_text.h"
#include "station/file_problem.h"

namespace {

// Turns the diagram text of a layout file into code page 437 cells and reports problems at their
// place in the file. ReadDiagram hands the text to a DiagramReader, which cuts it into lines,
// decodes them and moves line_ and place_ along, so that an error points at its character. Reading
// goes on after an error, except after a line too many. PlaceOfCell goes the other way, from a
// cell back to the file.
constexpr uint8_t kBlank = 32;

std::string CodePoint(char32_t glyph) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(glyph));
  return text;
}

bool IsControl(char32_t glyph) {
  return glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0);
}

std::string NoGlyph(char32_t glyph) {
  std::string shown;
  if (IsControl(glyph)) {
    shown = CodePoint(glyph);
    shown += " (a control character)";
  } else {
    std::string character;
    AppendUtf8(character, glyph);
    shown.push_back('\'');
    shown.append(EscapeControlCharacters(character));
    shown.append("' (");
    shown += CodePoint(glyph);
    shown += ')';
  }
  shown +=
      " is not a character the desk can show; use the characters of code page 437, such "
      "as the track lines ═ ║ ╔ ╗ ╚ ╝ ╦ ╩ ╬ ╞ ╡ ─ │ ┌ ┐ └ ┘, letters and digits";
  return shown;
}

class DiagramReader {
 public:
  DiagramReader(TextPlace start, std::vector<LayoutProblem>& errors)
      : place_(start), errors_(errors) {}

  void read(std::string_view text) {
    // The line end before the closing quotes ends the last line and opens none.
    if (text.ends_with('\n')) text.remove_suffix(1);
    // The `<=` lets an empty last line count: "a\n\n" loses one line end above and still gives two
    // lines. An empty text gives one blank line.
    for (size_t pos = 0; pos <= text.size();) {
      const size_t end = std::min(text.find('\n', pos), text.size());
      // Must come before readLine, which uses line_ as its row index. One error stands for all
      // surplus lines.
      if (line_ == kDiagramRows) {
        error("the diagram has more than " + std::to_string(kDiagramRows) +
              " lines; the desk frame holds " + std::to_string(kDiagramRows) +
              " (screen rows 2 to 11)");
        return;
      }
      readLine(text.substr(pos, end - pos));
      pos = end + 1;
      ++line_;
      place_ = {place_.line + 1, 1};
    }
  }

  const Diagram& diagram() const { return diagram_; }

 private:
  void readLine(std::string_view text) {
    auto& row = diagram_[static_cast<size_t>(line_)];
    row.fill(kBlank);
    const TextPlace lineStart = place_;
    size_t column = 0;
    // DecodeUtf8 moves pos by a character's bytes, while column and place_ move by one. A
    // `continue` below still runs both steps, so a refused character leaves its cell blank and the
    // rest keep their columns.
    for (size_t pos = 0; pos < text.size(); ++column, ++place_.column) {
      const char32_t glyph = DecodeUtf8(text, pos);
      if (column == kDiagramColumns) {
        error("diagram line " + std::to_string(line_ + 1) + " is longer than " +
              std::to_string(kDiagramColumns) +
              " characters; the frame holds 78 (screen columns 2 to 79)");
        return;
      }
      if (glyph == U'\t') {
        error("a tab in the diagram; use spaces, a tab has no width of its own on the desk");
        continue;
      }
      const std::optional<uint8_t> code = UnicodeToCp437(glyph);
      if (!code) {
        error(NoGlyph(glyph));
        continue;
      }
      row[column] = *code;
    }
    place_ = lineStart;
  }

  void error(std::string message) {
    errors_.push_back({place_.line, place_.column, std::move(message)});
  }

  TextPlace place_;
  std::vector<LayoutProblem>& errors_;
  Diagram diagram_ = BlankDiagram();
  int line_ = 0;

  static Diagram BlankDiagram() {
    Diagram diagram;
    for (auto& row : diagram) row.fill(kBlank);
    return diagram;
  }
};

}  // namespace

Diagram ReadDiagram(std::string_view text, TextPlace start, std::vector<LayoutProblem>& errors) {
  DiagramReader reader(start, errors);
  reader.read(text);
  return reader.diagram();
}

TextPlace PlaceOfCell(TextPlace start, int row, int column) {
  // Only row 0 shares its line with what precedes the text: from 5:12, cell (0, 3) stands at 5:15
  // and cell (2, 3) at 7:4.
  return {start.line + row, (row == 0 ? start.column : 1) + column};
}

bool IsPictureText(uint8_t code) {
  constexpr uint8_t kFirstDrawing = 176;  // ░, then the box lines, then the blocks up to ▀
  constexpr uint8_t kLastDrawing = 223;
  constexpr uint8_t kNoBreakSpace = 255;
  if (code == kBlank || code == 0 || code == kNoBreakSpace) return false;
  // Text lies on both sides of the drawing range, so 225 (ß) counts as well as 'A'.
  return code < kFirstDrawing || code > kLastDrawing;
}
