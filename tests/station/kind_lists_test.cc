// SPDX-License-Identifier: GPL-3.0-or-later
// The element kinds are listed for their users in three places besides the table: the layout
// file's help that --print-layout writes, the manual page and the README. These read each list
// back and hold it against kElementKinds, so that a new row cannot be left out of one of them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "screen/builtin_station.h"
#include "station/element_kinds.h"
#include "station/station_printer.h"
#include "support/source_path.h"

namespace {

struct ListedKind {
  std::string name;
  std::string text;  ///< the description, then the states in parentheses

  bool operator==(const ListedKind&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ListedKind& kind) {
  return out << kind.name << ": " << kind.text;
}

/// What a list should say of each kind: its name, its description and its states.
std::vector<ListedKind> FromTable() {
  std::vector<ListedKind> kinds;
  for (const ElementKind& kind : kElementKinds) {
    std::string text(kind.description);
    const std::vector<std::string_view> states = kind.stateNames();
    for (size_t i = 0; i < states.size(); ++i) {
      text += i == 0 ? " (" : ", ";
      text += states[i];
    }
    if (!states.empty()) text += ")";
    kinds.push_back({std::string(kind.name), text});
  }
  return kinds;
}

std::vector<std::string> NamesFromTable() {
  std::vector<std::string> names;
  for (const ElementKind& kind : kElementKinds) names.emplace_back(kind.name);
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string SourceFile(const std::string& path) {
  std::ifstream in(SourcePath(path));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The names in backticks in `text`, in their order.
std::vector<std::string> QuotedNames(const std::string& text) {
  std::vector<std::string> names;
  const std::regex quoted("`([a-z-]+)`");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

/// The text of `text` from `from` on up to `to`, both excluded; empty when either is missing.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const size_t end = text.find(to, start + from.size());
  if (end == std::string::npos) return "";
  return text.substr(start + from.size(), end - start - from.size());
}

// The help's kind column: "#   kind", then a name at column 20 and its text at column 45,
// the text going on under itself on the lines that follow.
TEST(KindListsTest, TheLayoutFileHelpListsEveryKindFromItsRow) {
  std::vector<ListedKind> listed;
  bool inside = false;
  for (const std::string& line : Lines(PrintLayout(BuiltinStation()))) {
    if (line.starts_with("#   kind ")) inside = true;
    if (!inside) continue;
    if (line.starts_with("#   row, column")) break;
    ASSERT_GT(line.size(), 45u) << line;
    if (line[20] != ' ') {
      std::string name = line.substr(20, 25);
      name.erase(name.find_last_not_of(' ') + 1);
      listed.push_back({name, line.substr(45)});
    } else {
      ASSERT_FALSE(listed.empty()) << line;
      listed.back().text += " " + line.substr(45);
    }
  }
  // The first kind with states says what the parentheses hold.
  for (ListedKind& kind : listed) {
    const size_t states = kind.text.find(" (states ");
    if (states != std::string::npos) kind.text.erase(states + 2, 7);
  }
  EXPECT_EQ(listed, FromTable());
}

// In the manual page the kinds are a tagged list inside the entry of [[element]]: ".TP", the
// name in bold, its text on the next line.
TEST(KindListsTest, TheManualPageListsEveryKindFromItsRow) {
  const std::vector<std::string> lines = Lines(SourceFile("docs/stellpult.1"));
  std::vector<ListedKind> listed;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == ".B [[element]]") inside = true;
    if (!inside) continue;
    if (lines[i] == ".RE") break;
    if (lines[i] == ".TP" && i + 2 < lines.size() && lines[i + 1].starts_with(".B ")) {
      listed.push_back({lines[i + 1].substr(3), lines[i + 2]});
    }
  }
  EXPECT_EQ(listed, FromTable());
}

// The manual says "second-address (only for the kinds on two accessories)": the descriptions
// must say which those are.
TEST(KindListsTest, TheDescriptionsNameTheKindsOnTwoAccessories) {
  for (const ElementKind& kind : kElementKinds) {
    EXPECT_EQ(kind.description.find("on two accessories") != std::string_view::npos,
              kind.addressCount == 2)
        << kind.name;
  }
}

TEST(KindListsTest, TheReadmeListsEveryKindAndThoseThatClearTheRouteHighlight) {
  const std::string readme = SourceFile("README.md");
  EXPECT_EQ(QuotedNames(Between(readme, "`kind` (", ";")), NamesFromTable())
      << "the kinds of [[element]]";

  std::vector<std::string> clearing;
  for (const ElementKind& kind : kElementKinds) {
    if (kind.clearsRouteHighlight) clearing.emplace_back(kind.name);
  }
  EXPECT_EQ(QuotedNames(Between(readme, "a turnout of two ways (", ")")), clearing)
      << "the kinds whose key clears the route highlight";
}

}  // namespace
