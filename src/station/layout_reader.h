// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "station/file_problem.h"
#include "station/table_limits.h"
#include "station/toml_parser.h"

// Reading the layout file's TOML tree: places in the file, the fields of its tables, and the
// problems found on the way, in the desk's words.

struct Place {
  int line = 0;
  int column = 0;
};

/// Where a part that the whole file lacks is said to be missing: its start, which is also the
/// only place an empty file has.
constexpr Place kWholeFile{1, 1};

Place PlaceOf(const toml::source_position& position);
Place PlaceOf(const toml::source_region& region);
Place PlaceOf(const toml::node& node);

bool Before(Place a, Place b);

std::string Quoted(std::string_view text);

std::string LineOf(Place place);

/// What follows "unknown … 'typed'": "; did you mean 'name'?" where one name of `allowed` is
/// close to it, else `otherwise`, the list of what is allowed.
std::string NearestOr(std::string_view typed, std::span<const std::string_view> allowed,
                      std::string otherwise);

template <typename Names>
std::string Joined(const Names& names, std::string_view separator = ", ") {
  std::string out;
  for (const auto& name : names) {
    if (!out.empty()) out += separator;
    out += name;
  }
  return out;
}

struct Entry {
  std::string_view name;
  Place at;
  const toml::node* value;
};

/// The entries of `table` in the order of the file (toml++ keeps them sorted by name).
std::vector<Entry> InFileOrder(const toml::table& table);

/// How one whole-number field is named in messages and what it allows.
struct NumberField {
  std::string_view name;
  std::string_view allowed;  ///< completes "give …" and "allowed is …"
  table_limits::Range range;
};

/// Reads fields of the layout file and collects its errors and notes, each at its place.
class LayoutReader {
 public:
  explicit LayoutReader(std::string_view text) : text_(text) {}

 protected:
  std::vector<const toml::table*> tablesOf(const toml::table& root, std::string_view name);
  void rejectUnknownFields(const toml::table& table, std::string_view where,
                           std::span<const std::string_view> allowed);
  std::optional<int> number(const toml::table& table, Place tableAt, std::string_view where,
                            const NumberField& field, bool required = true);
  std::optional<int> number(const toml::node& node, const NumberField& field);
  const toml::value<std::string>* text(const toml::table& table, Place tableAt,
                                       std::string_view where, std::string_view field,
                                       const std::string& allowed);

  std::string_view rawFrom(Place at) const;
  std::optional<Place> firstBackslash(Place from, Place to) const;

  void error(Place at, std::string message);
  void note(Place at, std::string message);
  static void sortByPlace(std::vector<LayoutProblem>& problems);

  std::string_view text_;
  /// "area." while the [[area]] tables are read, for the headers that messages name.
  std::string section_;
  std::vector<LayoutProblem> errors_;
  std::vector<LayoutProblem> notes_;
};
