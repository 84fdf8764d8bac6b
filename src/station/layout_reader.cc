// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/layout_reader.h"

#include <algorithm>
#include <cstdint>

#include "core/escaped_text.h"
#include "station/nearest_name.h"

// Turns a parsed TOML tree into checked values and a list of problems, each tied to a line and
// column. The field readers look for the expected type or range; on a mismatch they add an error
// and give an empty result, so that the caller can go on and find further errors in the same run.
// Errors and notes gather in errors_ and notes_ as they are found, and sortByPlace puts such a
// list in file order. rawFrom and firstBackslash read the raw text instead of the tree, so text_
// must be what the tree was parsed from.
Place PlaceOf(const toml::source_position& position) {
  return {static_cast<int>(position.line), static_cast<int>(position.column)};
}

Place PlaceOf(const toml::source_region& region) {
  return PlaceOf(region.begin);
}

Place PlaceOf(const toml::node& node) {
  return PlaceOf(node.source());
}

bool Before(Place a, Place b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += EscapeControlCharacters(text);
  quoted += '\'';
  return quoted;
}

std::string LineOf(Place place) {
  return "line " + std::to_string(place.line);
}

std::string NearestOr(std::string_view typed, std::span<const std::string_view> allowed,
                      std::string otherwise) {
  const std::optional<std::string_view> nearest = NearestName(typed, allowed);
  if (!nearest) return otherwise;
  return "; did you mean " + Quoted(*nearest) + "?";
}

/// The entries of `table` in the order of the file (toml++ keeps them sorted by name).
std::vector<Entry> InFileOrder(const toml::table& table) {
  // The entries hold views of the names and pointers to the values in `table`, so they must not
  // outlive it.
  std::vector<Entry> entries;
  for (auto&& [key, value] : table) entries.push_back({key.str(), PlaceOf(key.source()), &value});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return Before(a.at, b.at); });
  return entries;
}

/// The tables of an array of tables such as [[element]]; nothing when there is none.
std::vector<const toml::table*> LayoutReader::tablesOf(const toml::table& root,
                                                       std::string_view name) {
  std::vector<const toml::table*> tables;
  const toml::node* node = root.get(name);
  if (node == nullptr) return tables;
  const std::string wanted = "[[" + section_ + std::string(name) + "]]";
  const toml::array* array = node->as_array();
  // A single [element] header makes a table, not an array, and ends here with the error that shows
  // the double brackets.
  if (array == nullptr) {
    error(PlaceOf(*node), std::string(name) + " must be a list of tables, each written " + wanted +
                              " followed by its fields");
    return tables;
  }
  for (const toml::node& item : *array) {
    // An inline list can mix tables with other values; each wrong item gets its own error, and the
    // tables around it are still returned.
    if (const toml::table* table = item.as_table()) {
      tables.push_back(table);
    } else {
      error(PlaceOf(item), "each " + std::string(name) + " must be a table: write " + wanted +
                               " followed by its fields");
    }
  }
  return tables;
}

void LayoutReader::rejectUnknownFields(const toml::table& table, std::string_view where,
                                       std::span<const std::string_view> allowed) {
  for (const Entry& entry : InFileOrder(table)) {
    if (std::find(allowed.begin(), allowed.end(), entry.name) == allowed.end()) {
      error(entry.at, "unknown field " + Quoted(entry.name) + " in " + std::string(where) +
                          NearestOr(entry.name, allowed, "; allowed: " + Joined(allowed)));
    }
  }
}

/// A whole-number field inside its range; errors for a missing (when `required`), wrong or
/// out-of-range value.
std::optional<int> LayoutReader::number(const toml::table& table, Place tableAt,
                                        std::string_view where, const NumberField& field,
                                        bool required) {
  const toml::node* node = table.get(field.name);
  // A missing field has no place of its own, so the error is put at its table. A missing optional
  // field gives the same empty result, but no error.
  if (node == nullptr) {
    if (required) {
      error(tableAt, std::string(where) + " has no " + std::string(field.name) + "; give " +
                         std::string(field.allowed));
    }
    return std::nullopt;
  }
  return number(*node, field);
}

std::optional<int> LayoutReader::number(const toml::node& node, const NumberField& field) {
  // Only a TOML integer is taken: 3.0 and "3" are both refused, not converted.
  const toml::value<int64_t>* value = node.as_integer();
  if (value == nullptr) {
    error(PlaceOf(node),
          std::string(field.name) + " must be a whole number, " + std::string(field.allowed));
    return std::nullopt;
  }
  const int64_t number = value->get();
  // The clamp comes before the cast to int, which could otherwise wrap a 64-bit value into the
  // range: 4294967297 would become 1, but is clamped to 1048576 and refused. This needs ranges
  // that contain neither -1 nor 1048576. The message prints the number as it was written.
  if (!field.range.contains(static_cast<int>(std::clamp<int64_t>(number, -1, 1 << 20)))) {
    error(PlaceOf(node), std::string(field.name) + " " + std::to_string(number) +
                             " is out of range; allowed is " + std::string(field.allowed));
    return std::nullopt;
  }
  return static_cast<int>(number);
}

/// A text field; errors for a missing or wrong value.
const toml::value<std::string>* LayoutReader::text(const toml::table& table, Place tableAt,
                                                   std::string_view where, std::string_view field,
                                                   const std::string& allowed) {
  const toml::node* node = table.get(field);
  if (node == nullptr) {
    error(tableAt,
          std::string(where) + " has no " + std::string(field) + "; give one of " + allowed);
    return nullptr;
  }
  // Only the type is checked here; whether the text is one of `allowed` is left to the caller. The
  // pointer returned leads into the tree and lives as long as the tree does.
  const toml::value<std::string>* value = node->as_string();
  if (value == nullptr) {
    error(PlaceOf(*node), std::string(field) + " must be a text in quotes, one of " + allowed);
  }
  return value;
}

/// The file's text from `at` on (columns count characters).
std::string_view LayoutReader::rawFrom(Place at) const {
  // Lines and columns count from 1. A line past the end of the file leaves pos at the end, and the
  // result is an empty view.
  size_t pos = 0;
  for (int line = 1; line < at.line && pos < text_.size(); ++line) {
    const size_t end = text_.find('\n', pos);
    pos = end == std::string_view::npos ? text_.size() : end + 1;
  }
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so each pass skips one whole character.
  // The loop does not stop at a line break, so `at` must lie on its line.
  for (int column = 1; column < at.column && pos < text_.size(); ++column) {
    do ++pos;
    while (pos < text_.size() && (static_cast<unsigned char>(text_[pos]) & 0xC0) == 0x80);
  }
  return text_.substr(pos);
}

std::optional<Place> LayoutReader::firstBackslash(Place from, Place to) const {
  std::string_view raw = rawFrom(from);
  Place place = from;
  for (size_t pos = 0; pos < raw.size() && Before(place, to);) {
    const char c = raw[pos];
    if (c == '\\') return place;
    if (c == '\n') {
      place = {place.line + 1, 1};
      ++pos;
      continue;
    }
    do ++pos;
    while (pos < raw.size() && (static_cast<unsigned char>(raw[pos]) & 0xC0) == 0x80);
    ++place.column;
  }
  return std::nullopt;
}

void LayoutReader::error(Place at, std::string message) {
  errors_.push_back({at.line, at.column, std::move(message)});
}

void LayoutReader::note(Place at, std::string message) {
  notes_.push_back({at.line, at.column, std::move(message)});
}

void LayoutReader::sortByPlace(std::vector<LayoutProblem>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const LayoutProblem& a, const LayoutProblem& b) {
                     if ((a.line == 0) != (b.line == 0)) return b.line == 0;
                     return Before({a.line, a.column}, {b.line, b.column});
                   });
}
