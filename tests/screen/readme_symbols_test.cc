// SPDX-License-Identifier: GPL-3.0-or-later
// The README draws every element kind's symbol cell by cell, so that a layout file can be
// written without counting characters; this reads those pictures back and holds them against
// what the desk draws, at the start and in every state, so that they cannot drift.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/cp437.h"
#include "screen/desk_drawing.h"
#include "screen/state_cells.h"
#include "station/element_kinds.h"
#include "station/station.h"
#include "station/table_reader.h"
#include "support/source_path.h"

namespace {

// Parses the README's symbol pictures and compares them with the desk's own drawing. SectionLines
// cuts out the section, ReadmeBlocks finds its text blocks, and ParseBlock turns them into a
// picture per label. On the other side OneElement builds a station with a single element,
// DrawnDesk draws it, and Picture reads the symbol's cells back; states are drawn over a copy of
// that start screen, and Parts puts letters in place of glyphs. Both sides end as rows of
// characters, which Shown turns into text for the comparison.
constexpr std::string_view kSection = "### The symbols, cell by cell";
/// A blank cell that the symbol writes.
constexpr char32_t kBlankMark = U'·';

using Glyphs = std::u32string;

// One element per character, so an index is a column even where a glyph takes several bytes.
// DecodeUtf8 moves pos on, which is why the loop has no step of its own.
Glyphs Decoded(std::string_view utf8) {
  Glyphs glyphs;
  for (size_t pos = 0; pos < utf8.size();) glyphs += DecodeUtf8(utf8, pos);
  return glyphs;
}

std::string Encoded(const Glyphs& glyphs) {
  std::string text;
  for (char32_t glyph : glyphs) AppendUtf8(text, glyph);
  return text;
}

/// One README picture block: the kind, and per label ("start", the state names, "parts") its
/// rows of cells.
struct Block {
  std::string kind;
  std::vector<std::string> labels;
  std::map<std::string, std::vector<Glyphs>> pictures;
};

// Returns the lines after the heading up to the next heading of level two or three; without the
// heading the result is empty.
std::vector<std::string> SectionLines() {
  std::ifstream in(SourcePath("README.md"));
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == kSection) {
      inside = true;
      continue;
    }
    if (inside && (line.starts_with("## ") || line.starts_with("### "))) break;
    if (inside) lines.push_back(line);
  }
  return lines;
}

/// The block's label line gives each picture's first column; its rows follow, one picture row
/// of every label per line, and end where the next label begins.
Block ParseBlock(const std::vector<std::string>& lines) {
  Block block;
  if (lines.size() < 3) return block;
  block.kind = lines[0].substr(0, lines[0].find(':'));
  const Glyphs labels = Decoded(lines[1]);
  std::vector<size_t> starts;
  for (size_t i = 0; i < labels.size(); ++i) {
    // A label begins at a non-blank after a blank or at the line's start: "start  on" gives 0 and
    // 7. A label therefore cannot contain a blank.
    if (labels[i] != U' ' && (i == 0 || labels[i - 1] == U' ')) starts.push_back(i);
  }
  for (size_t l = 0; l < starts.size(); ++l) {
    const size_t end = l + 1 < starts.size() ? starts[l + 1] : labels.size();
    Glyphs label = labels.substr(starts[l], end - starts[l]);
    while (!label.empty() && label.back() == U' ') label.pop_back();
    block.labels.push_back(Encoded(label));
  }
  for (size_t row = 2; row < lines.size(); ++row) {
    const Glyphs line = Decoded(lines[row]);
    if (line.find(U"↑ column") != Glyphs::npos) break;
    for (size_t l = 0; l < starts.size(); ++l) {
      const size_t end = l + 1 < starts.size() ? starts[l + 1] : Glyphs::npos;
      // substr throws when it begins past the end, so a line too short for this picture gives an
      // empty row and the pictures keep equal row counts.
      Glyphs cells = starts[l] < line.size() ? line.substr(starts[l], end - starts[l]) : Glyphs();
      while (!cells.empty() && cells.back() == U' ') cells.pop_back();
      block.pictures[block.labels[l]].push_back(cells);
    }
  }
  return block;
}

// Takes just the blocks fenced as text; a block still open at the section's end is dropped.
std::vector<Block> ReadmeBlocks() {
  std::vector<Block> blocks;
  std::vector<std::string> lines;
  bool inBlock = false;
  for (const std::string& line : SectionLines()) {
    if (!inBlock && line == "```text") {
      inBlock = true;
      lines.clear();
    } else if (inBlock && line == "```") {
      inBlock = false;
      blocks.push_back(ParseBlock(lines));
    } else if (inBlock) {
      lines.push_back(line);
    }
  }
  return blocks;
}

// Cells are counted from 1 within the symbol, so its first one lies at row 3 + 1 = 4, column 10 +
// 1 = 11 of the screen.
constexpr int16_t kOriginRow = 3;
constexpr int16_t kOriginColumn = 10;

/// A station of one element of `kind` on `key`, nothing else drawn.
Station OneElement(const ElementKind& kind, int16_t key) {
  Station station;
  StationArea& area = station.areas.emplace_back();
  for (auto& row : area.diagram) row.fill(' ');
  area.elementPlacement = {key, kOriginColumn, kOriginRow, kind.type};
  // One address gives 1, two give 1 and 2, and none gives a single 0, so a value follows the type
  // in each of these cases.
  if (kind.addressCount > 0) area.elementPlacement.push_back(1);
  if (kind.addressCount == 0) area.elementPlacement.push_back(0);
  if (kind.addressCount == 2) area.elementPlacement.push_back(2);
  area.elementPlacement.insert(area.elementPlacement.end(), {999, 999, 999});
  area.routes = {999, 999, 999};  // no route
  station.locomotiveKeys = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  station.decoderAddresses = {4, 0, 0};
  return station;
}

std::vector<Glyphs> Picture(const Console& console, int width, int height) {
  std::vector<Glyphs> rows;
  for (int r = 1; r <= height; ++r) {
    Glyphs row;
    for (int c = 1; c <= width; ++c) {
      const char32_t glyph = Cp437ToUnicode(console.cell(kOriginRow + r, kOriginColumn + c).code);
      // Blanks become visible marks, which the trimming of trailing blanks in ParseBlock does not
      // remove, so the symbol's width is compared too.
      row += glyph == U' ' ? kBlankMark : glyph;
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Shown(const std::vector<Glyphs>& rows) {
  std::string text;
  for (const Glyphs& row : rows) text += "\n" + Encoded(row);
  return text;
}

bool IsJunction(uint8_t code) {
  return code == 202 || code == 203 || code == 206;  // ╩ ╦ ╬
}

/// The parts picture as the kind's row gives it: the start picture with the junction, the
/// state cells and the key digit put in letters.
std::vector<Glyphs> Parts(const ElementKind& kind, const std::vector<Glyphs>& start,
                          const Console& console) {
  // Later steps overwrite earlier ones: junctions first, then state cells, then the key digit,
  // which wins a shared cell.
  std::vector<Glyphs> parts = start;
  for (size_t r = 0; r < parts.size(); ++r) {
    for (size_t c = 0; c < parts[r].size(); ++c) {
      const uint8_t code =
          console
              .cell(kOriginRow + 1 + static_cast<int>(r), kOriginColumn + 1 + static_cast<int>(c))
              .code;
      if (IsJunction(code)) parts[r][c] = U'j';
    }
  }
  for (size_t i = 0; !kind.states().empty() && i < kind.states()[0].cells.size(); ++i) {
    // Row 0 marks an unused slot; subtracting 1 from it would give a huge index after the cast.
    if (kind.states()[0].cells[i].row == 0) continue;
    // The letter depends on what the states put in the cell: ║ in one of them and a blank in
    // another gives b, ═ gives g, neither gives w. If both occur, the later state decides.
    char32_t part = U'w';
    for (const KindState& state : kind.states()) {
      if (state.cells[i].code == 186) part = U'b';  // ║
      if (state.cells[i].code == 205) part = U'g';  // ═
    }
    parts[static_cast<size_t>(kind.states()[0].cells[i].row - 1)]
         [static_cast<size_t>(kind.states()[0].cells[i].column - 1)] = part;
  }
  parts[static_cast<size_t>(kind.look.digitRow - 1)]
       [static_cast<size_t>(kind.look.digitColumn - 1)] = U'k';
  return parts;
}

TEST(ReadmeSymbolsTest, EveryKindHasOnePictureBlock) {
  const std::vector<Block> blocks = ReadmeBlocks();
  ASSERT_FALSE(blocks.empty()) << "no pictures under " << kSection;
  std::map<std::string, int> seen;
  for (const Block& block : blocks) {
    ++seen[block.kind];
    EXPECT_NE(KindNamed(block.kind), nullptr)
        << "README pictures a kind the desk lacks: " << block.kind;
  }
  for (const ElementKind& kind : kElementKinds) {
    // Looking up a missing kind inserts 0, so a picture left out fails here as well as one given
    // twice.
    EXPECT_EQ(seen[std::string(kind.name)], 1) << kind.name;
  }
}

TEST(ReadmeSymbolsTest, EveryPictureIsWhatTheDeskDraws) {
  for (const Block& block : ReadmeBlocks()) {
    SCOPED_TRACE(block.kind);
    const ElementKind* kind = KindNamed(block.kind);
    if (kind == nullptr) continue;
    std::vector<std::string> labels = {"start"};
    for (std::string_view name : kind->stateNames()) labels.emplace_back(name);
    labels.emplace_back("parts");
    EXPECT_EQ(block.labels, labels) << "the pictures' labels";

    const int16_t key = kind->action == KeyAction::kSetRoute ? 7 : 1;
    const Station station = OneElement(*kind, key);
    const Console start = DrawnDesk(&station);
    Tables tables = TablesOf(station);
    const Symbol& symbol = tables.symbols[static_cast<size_t>(kind->look.symbol)];
    const std::vector<Glyphs> startPicture = Picture(start, symbol.width, symbol.height);
    EXPECT_EQ(Shown(block.pictures.at("start")), Shown(startPicture)) << "start";
    const ElementEntry& entry = tables.elements[static_cast<size_t>(key)];
    for (const KindState& state : kind->states()) {
      // A fresh copy for each state, so cells set by one state do not show in the next.
      Console drawn = start;
      for (const StateCell& cell : state.cells) {
        if (cell.row != 0) DrawStateCell(drawn, entry, cell);
      }
      const auto found = block.pictures.find(std::string(state.name));
      if (found == block.pictures.end()) continue;  // the labels' check tells
      EXPECT_EQ(Shown(found->second), Shown(Picture(drawn, symbol.width, symbol.height)))
          << state.name;
    }
    // A missing parts label has already failed the label comparison, and at() would throw on it.
    if (block.pictures.contains("parts")) {
      EXPECT_EQ(Shown(block.pictures.at("parts")), Shown(Parts(*kind, startPicture, start)))
          << "parts";
    }
  }
}

}  // namespace
