// SPDX-License-Identifier: GPL-3.0-or-later
// The README works one symbol's placing through, from the line and column of the diagram text
// in the editor to `row` and `column`, and shows what --check-layout makes of it. This reads
// that example back: the file must load, the picture shown must be the report's, and the
// editor's place, the screen cell and the element's fields must agree as the text says.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/cp437.h"
#include "screen/desk_drawing.h"
#include "screen/station_report.h"
#include "station/station_file.h"
#include "support/source_path.h"

namespace {

constexpr std::string_view kSection = "### Placing a symbol, worked through";

struct Example {
  std::string prose;
  std::string file;                  ///< the ```toml block
  std::vector<std::string> picture;  ///< the plain ``` block
};

std::string RightTrimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

Example ReadExample() {
  std::ifstream in(SourcePath("README.md"));
  Example example;
  bool inside = false;
  enum class Block { kNone, kToml, kPlain } block = Block::kNone;
  for (std::string line; std::getline(in, line);) {
    if (line == kSection) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.starts_with("## ") || line.starts_with("### ")) break;
    if (block == Block::kNone && line == "```toml") {
      block = Block::kToml;
    } else if (block == Block::kNone && line == "```") {
      block = Block::kPlain;
    } else if (block != Block::kNone && line == "```") {
      block = Block::kNone;
    } else if (block == Block::kToml) {
      example.file += line + "\n";
    } else if (block == Block::kPlain) {
      example.picture.push_back(RightTrimmed(line));
    } else {
      example.prose += line + "\n";
    }
  }
  return example;
}

int Field(const std::string& file, const std::string& name) {
  std::smatch match;
  EXPECT_TRUE(std::regex_search(file, match, std::regex("\n" + name + " = (\\d+)\n"))) << name;
  return match.empty() ? 0 : std::stoi(match[1]);
}

/// The character at `line` (from 1) and `column` (from 1, counted in characters) of `text`.
char32_t CharacterAt(const std::string& text, int line, int column) {
  std::istringstream in(text);
  std::string wanted;
  for (int l = 1; l <= line; ++l) std::getline(in, wanted);
  size_t pos = 0;
  char32_t glyph = 0;
  for (int c = 1; c <= column && pos < wanted.size(); ++c) glyph = DecodeUtf8(wanted, pos);
  return glyph;
}

TEST(ReadmePlacingTest, TheWorkedExampleIsWhatTheDeskDoes) {
  const Example example = ReadExample();
  ASSERT_FALSE(example.file.empty()) << "no ```toml block in " << kSection;
  ASSERT_FALSE(example.picture.empty()) << "no picture in " << kSection;
  const LayoutLoad load = ParseLayout(example.file);
  ASSERT_TRUE(load.station) << (load.errors.empty() ? "" : load.errors[0].message);
  EXPECT_TRUE(load.notes.empty()) << load.notes[0].message;

  // The picture is the head of what --check-layout prints.
  std::istringstream report(LayoutReport(*load.station, "f", load.notes));
  for (const std::string& shown : example.picture) {
    std::string printed;
    std::getline(report, printed);
    EXPECT_EQ(RightTrimmed(printed), shown);
  }

  // The editor's place of the junction, as the text names it first.
  std::smatch place;
  ASSERT_TRUE(std::regex_search(example.prose, place, std::regex("on line (\\d+), column (\\d+)")))
      << example.prose;
  const int line = std::stoi(place[1]);
  const int column = std::stoi(place[2]);
  const int diagramLine = 1;  // the file's first line, as the example has it
  ASSERT_TRUE(example.file.starts_with("diagram = '''\n"));
  EXPECT_EQ(CharacterAt(example.file, line, column), U'═') << "the track the junction sits on";

  // Screen row: the line minus the line of diagram = ''', plus 1; screen column: plus 1.
  const int screenRow = line - diagramLine + 1;
  const int screenColumn = column + 1;
  const Console drawn = DrawnDesk(&*load.station);
  EXPECT_EQ(Cp437ToUnicode(drawn.cell(screenRow, screenColumn).code), U'╦');
  // turnout-down's junction is its symbol's second row and third column.
  EXPECT_EQ(Field(example.file, "row"), screenRow - 1);
  EXPECT_EQ(Field(example.file, "column"), screenColumn - 2);
  EXPECT_NE(example.prose.find("`row = " + std::to_string(screenRow - 1) +
                               "`, `column = " + std::to_string(screenColumn - 2) + "`"),
            std::string::npos);
}

}  // namespace
