// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "core/cp437.h"
#include "core/escaped_text.h"
#include "core/key_assignments.h"
#include "station/builtin_tables.h"
#include "station/element_kinds.h"
#include "station/file_diagram.h"
#include "station/table_limits.h"
#include "station/table_rows.h"
#include "station/toml_parser.h"
#include "station/toml_syntax_error.h"

namespace {

using table_limits::Range;

/// A layout file is a few kilobytes; anything far larger is not one (and may be a device).
constexpr size_t kLargestFile = 1 << 20;
/// Enough to show what is wrong without burying it.
constexpr size_t kMostErrors = 100;

constexpr std::array<std::string_view, 6> kTopLevelKeys = {"diagram",     "element",  "route",
                                                           "locomotives", "decoders", "area"};
/// The keys of a station of one area without [[area]].
constexpr std::array<std::string_view, 3> kOneAreaKeys = {"diagram", "element", "route"};
constexpr std::array<std::string_view, 4> kAreaFields = {"name", "diagram", "element", "route"};
constexpr std::array<std::string_view, 6> kElementFields = {"key",    "kind",    "row",
                                                            "column", "address", "second-address"};
constexpr std::array<std::string_view, 2> kRouteFields = {"key", "steps"};
constexpr std::array<std::string_view, 2> kStepFields = {"element", "state"};

constexpr Range kRouteKeys{desk_keys::kRouteKeys.front(), desk_keys::kRouteKeys.back()};
constexpr Range kScreenRows{kDiagramTop, kDiagramTop + kDiagramRows - 1};
constexpr Range kScreenColumns{kDiagramLeft, kDiagramLeft + kDiagramColumns - 1};

struct Place {
  int line = 0;
  int column = 0;
};

/// Where a part that the whole file lacks is said to be missing: its start, which is also the
/// only place an empty file has.
constexpr Place kWholeFile{1, 1};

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

template <typename Names>
std::string Joined(const Names& names, std::string_view separator = ", ") {
  std::string out;
  for (const auto& name : names) {
    if (!out.empty()) out += separator;
    out += name;
  }
  return out;
}

std::string KindList() {
  std::vector<std::string_view> names;
  for (const ElementKind& kind : kElementKinds) names.push_back(kind.name);
  return Joined(names);
}

/// The kinds with a second address, as "a, b and c".
std::string SecondAddressKindList() {
  std::vector<std::string_view> names;
  for (const ElementKind& kind : kElementKinds) {
    if (kind.addressCount == 2) names.push_back(kind.name);
  }
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}

std::string LetterList(std::span<const char> keys) {
  std::vector<std::string> letters;
  for (char key : keys) letters.emplace_back(1, key);
  return Joined(letters, " ");
}

struct Entry {
  std::string_view name;
  Place at;
  const toml::node* value;
};

/// The entries of `table` in the order of the file (toml++ keeps them sorted by name).
std::vector<Entry> InFileOrder(const toml::table& table) {
  std::vector<Entry> entries;
  for (auto&& [key, value] : table) entries.push_back({key.str(), PlaceOf(key.source()), &value});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return Before(a.at, b.at); });
  return entries;
}

/// How one whole-number field is named in messages and what it allows.
struct NumberField {
  std::string_view name;
  std::string_view allowed;  ///< completes "give …" and "allowed is …"
  Range range;
};

constexpr NumberField kElementKey{"key", "a digit key 0 to 9", table_limits::kElementKeys};
constexpr NumberField kAddress{"address", "an accessory address 1 to 256",
                               table_limits::kAccessoryAddresses};
constexpr NumberField kSecondAddress{"second-address", "an accessory address 1 to 256",
                                     table_limits::kAccessoryAddresses};
constexpr NumberField kRouteKey{"key", "a route key 7, 8 or 9", kRouteKeys};
constexpr NumberField kStepElement{"element", "the key 0 to 9 of a turnout or signal",
                                   table_limits::kElementKeys};

struct ElementFound {
  int key = -1;
  const ElementKind* kind = nullptr;
  std::optional<int> row;
  std::optional<int> column;
  bool placed = false;  ///< row and column known and the symbol inside the frame
  int address = 0;
  int secondAddress = 0;
  Place at;
  Place keyAt;
  Place rowAt;
  Place addressAt;
  Place secondAddressAt;
};

struct RouteFound {
  int key = -1;
  std::vector<int16_t> steps;  ///< (element, state) pairs
  Place at;
  Place keyAt;
};

struct AreaFound {
  std::string name;
  Place at;
  Diagram diagram{};
  /// Where the diagram's text begins in the file, once it has been read.
  std::optional<TextPlace> diagramStart;
  std::vector<ElementFound> elements;
  std::vector<RouteFound> routes;
};

TableRow RowOf(std::span<const int16_t> values) {
  TableRow row{};
  if (values.size() > TableRow::kCapacity) throw std::logic_error("layout row too long");
  std::copy(values.begin(), values.end(), row.values.begin());
  row.size = values.size();
  return row;
}

std::vector<int16_t> Flattened(TableRowList rows) {
  std::vector<int16_t> values;
  for (const TableRow& row : rows)
    values.insert(values.end(), row.values.begin(),
                  row.values.begin() + static_cast<long>(row.size));
  return values;
}

/// Why the file at hand cannot be a layout file, judged by what it is.
std::optional<std::string> NotARegularFile(const struct stat& file) {
  if (S_ISDIR(file.st_mode)) return "it is a directory";
  if (S_ISFIFO(file.st_mode)) return "it is a FIFO, not a regular file";
  if (!S_ISREG(file.st_mode)) return "it is a device or socket, not a regular file";
  return std::nullopt;
}

/// A three-way turnout's ways are its two accessories' positions together; on a single accessory
/// upper and lower would leave it in one and the same position.
bool NeedsTwoAccessories(const ElementKind& kind) {
  return kind.action == KeyAction::kApplyThreeWayTurnout;
}

int16_t Int16(int value) {
  return static_cast<int16_t>(value);
}

class LayoutChecker {
 public:
  explicit LayoutChecker(std::string_view text) : text_(text) {}

  LayoutLoad check(const toml::table& root) {
    for (const Entry& entry : InFileOrder(root)) {
      if (std::find(kTopLevelKeys.begin(), kTopLevelKeys.end(), entry.name) ==
          kTopLevelKeys.end()) {
        error(entry.at, "unknown key " + Quoted(entry.name) +
                            "; a layout has diagram, [[element]], [[route]], [[area]], "
                            "[locomotives] and [decoders]");
      }
    }
    if (root.get("area") != nullptr) {
      checkAreas(root);
    } else {
      checkArea(root);
      areas_.push_back(std::move(area_));
    }
    locomotiveKeys_ = checkSelection(root, "locomotives", desk_keys::kLocomotives,
                                     table_limits::kLocomotiveAddresses, "locomotive");
    decoderAddresses_ = checkSelection(root, "decoders", desk_keys::kDecoders,
                                       table_limits::kDecoderAddresses, "decoder");
    checkSharedAccessories();

    LayoutLoad load;
    sortByPlace(errors_);
    sortByPlace(notes_);
    if (errors_.size() > kMostErrors) {
      const size_t more = errors_.size() - kMostErrors;
      errors_.resize(kMostErrors);
      errors_.push_back({0, 0, std::to_string(more) + " more errors not shown"});
    }
    load.errors = std::move(errors_);
    load.notes = std::move(notes_);
    if (load.errors.empty()) load.station = station();
    return load;
  }

 private:
  // --- areas -----------------------------------------------------------------------------------

  std::string elementHeader() const { return "[[" + section_ + "element]]"; }
  std::string routeHeader() const { return "[[" + section_ + "route]]"; }
  /// Names the area a key is looked for in, where there can be more than one.
  std::string inThisArea() const { return section_.empty() ? "" : " in this [[area]]"; }

  /// The diagram, elements and routes of one area, from `table`: the file's top level for a
  /// station of one area, or one of its [[area]] tables.
  void checkArea(const toml::table& table) {
    checkDiagram(table);
    checkElements(table);
    checkRoutes(table);
    noteHiddenText();
  }

  void checkAreas(const toml::table& root) {
    refuseMixedForms(root);
    section_ = "area.";
    const std::vector<const toml::table*> tables = tablesOfAreas(root);
    for (size_t i = 0; i < tables.size(); ++i) {
      if (i == kMaxAreas) {
        error(PlaceOf(*tables[i]), "a tenth [[area]]; a station has at most " +
                                       std::to_string(kMaxAreas) +
                                       " areas, paged with Page Down and Page Up");
        break;
      }
      const toml::table& table = *tables[i];
      area_ = AreaFound{};
      area_.at = PlaceOf(table);
      rejectUnknownFields(table, "[[area]]", kAreaFields);
      checkAreaName(table, tables.size() > 1);
      checkArea(table);
      areas_.push_back(std::move(area_));
    }
    section_.clear();
  }

  std::vector<const toml::table*> tablesOfAreas(const toml::table& root) {
    std::vector<const toml::table*> tables = tablesOf(root, "area");
    if (tables.empty() && root.get("area")->as_array() != nullptr) {
      error(PlaceOf(*root.get("area")), "area = [] has no area; give at least one [[area]]");
    }
    return tables;
  }

  /// Either every area is an [[area]], or the one area of the station is written at the top.
  void refuseMixedForms(const toml::table& root) {
    std::optional<Place> oneArea;
    std::optional<Place> areas;
    for (const Entry& entry : InFileOrder(root)) {
      const bool old =
          std::find(kOneAreaKeys.begin(), kOneAreaKeys.end(), entry.name) != kOneAreaKeys.end();
      std::optional<Place>& first = old ? oneArea : areas;
      if (old || entry.name == "area") {
        const Place at = FirstPlaceOf(entry);
        if (!first || Before(at, *first)) first = at;
      }
    }
    if (!oneArea) return;
    const bool areasFirst = Before(*areas, *oneArea);
    error(areasFirst ? *oneArea : *areas,
          "this file gives its station both as [[area]] tables and as diagram, [[element]] "
          "and [[route]] at the top (first at " +
              LineOf(areasFirst ? *areas : *oneArea) +
              "); write every area as an [[area]], or leave [[area]] out for a station of one "
              "area");
  }

  /// Where an entry of the top level first stands: an array of tables at its first header.
  static Place FirstPlaceOf(const Entry& entry) {
    Place at = entry.at;
    if (const toml::array* array = entry.value->as_array()) {
      for (const toml::node& item : *array) {
        if (Before(PlaceOf(item), at)) at = PlaceOf(item);
      }
    }
    return at;
  }

  void checkAreaName(const toml::table& table, bool required) {
    const toml::node* node = table.get("name");
    if (node == nullptr) {
      if (required) {
        error(area_.at,
              "[[area]] has no name; a station of two or more areas names each, "
              "with 1 to 30 characters, as name = \"Schattenbahnhof\"");
      }
      return;
    }
    const toml::value<std::string>* text = node->as_string();
    if (text == nullptr) {
      error(PlaceOf(*node), "name must be a text in quotes of 1 to 30 characters");
      return;
    }
    const std::string& name = text->get();
    size_t length = 0;
    for (size_t pos = 0; pos < name.size(); ++length) {
      const char32_t glyph = DecodeUtf8(name, pos);
      const std::optional<uint8_t> code = UnicodeToCp437(glyph);
      if (!code || *code < 32 || glyph == 0x7F) {
        error(PlaceOf(*node), "the name " + Quoted(name) +
                                  " has a character the desk cannot show in the frame; use "
                                  "letters, digits, umlauts and spaces");
        return;
      }
    }
    if (length == 0 || length > kMaxAreaNameLength) {
      error(PlaceOf(*node), "the name " + Quoted(name) + " has " + std::to_string(length) +
                                " characters; an area's name has 1 to 30, to fit the frame's top "
                                "edge");
      return;
    }
    area_.name = name;
  }

  // --- the diagram -----------------------------------------------------------------------------

  void checkDiagram(const toml::table& root) {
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
  void noteHiddenText() {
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

  uint8_t diagramCell(int screenRow, int screenColumn) const {
    return diagram_[static_cast<size_t>(screenRow - kDiagramTop)]
                   [static_cast<size_t>(screenColumn - kDiagramLeft)];
  }

  static int drawnCode(const ElementFound& element, const Symbol& symbol, int r, int c) {
    const ElementLook& look = element.kind->look;
    if (r == look.digitRow && c == look.digitColumn) return desk_keys::kDigitZero + element.key;
    return symbol.cell[static_cast<size_t>(r)][static_cast<size_t>(c)];
  }

  void noteHidden(const ElementFound& element, int screenRow, int first, int last) {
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
  std::optional<TextPlace> diagramStart(const toml::node& node) {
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

  /// The file's text from `at` on (columns count characters).
  std::string_view rawFrom(Place at) const {
    size_t pos = 0;
    for (int line = 1; line < at.line && pos < text_.size(); ++line) {
      const size_t end = text_.find('\n', pos);
      pos = end == std::string_view::npos ? text_.size() : end + 1;
    }
    for (int column = 1; column < at.column && pos < text_.size(); ++column) {
      do ++pos;
      while (pos < text_.size() && (static_cast<unsigned char>(text_[pos]) & 0xC0) == 0x80);
    }
    return text_.substr(pos);
  }

  std::optional<Place> firstBackslash(Place from, Place to) const {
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

  // --- elements --------------------------------------------------------------------------------

  /// The tables of an array of tables such as [[element]]; nothing when there is none.
  std::vector<const toml::table*> tablesOf(const toml::table& root, std::string_view name) {
    std::vector<const toml::table*> tables;
    const toml::node* node = root.get(name);
    if (node == nullptr) return tables;
    const std::string wanted = "[[" + section_ + std::string(name) + "]]";
    const toml::array* array = node->as_array();
    if (array == nullptr) {
      error(PlaceOf(*node), std::string(name) + " must be a list of tables, each written " +
                                wanted + " followed by its fields");
      return tables;
    }
    for (const toml::node& item : *array) {
      if (const toml::table* table = item.as_table()) {
        tables.push_back(table);
      } else {
        error(PlaceOf(item), "each " + std::string(name) + " must be a table: write " + wanted +
                                 " followed by its fields");
      }
    }
    return tables;
  }

  void rejectUnknownFields(const toml::table& table, std::string_view where,
                           std::span<const std::string_view> allowed) {
    for (const Entry& entry : InFileOrder(table)) {
      if (std::find(allowed.begin(), allowed.end(), entry.name) == allowed.end()) {
        error(entry.at, "unknown field " + Quoted(entry.name) + " in " + std::string(where) +
                            "; allowed: " + Joined(allowed));
      }
    }
  }

  /// A whole-number field inside its range; errors for a missing (when `required`), wrong or
  /// out-of-range value.
  std::optional<int> number(const toml::table& table, Place tableAt, std::string_view where,
                            const NumberField& field, bool required = true) {
    const toml::node* node = table.get(field.name);
    if (node == nullptr) {
      if (required) {
        error(tableAt, std::string(where) + " has no " + std::string(field.name) + "; give " +
                           std::string(field.allowed));
      }
      return std::nullopt;
    }
    return number(*node, field);
  }

  std::optional<int> number(const toml::node& node, const NumberField& field) {
    const toml::value<int64_t>* value = node.as_integer();
    if (value == nullptr) {
      error(PlaceOf(node),
            std::string(field.name) + " must be a whole number, " + std::string(field.allowed));
      return std::nullopt;
    }
    const int64_t number = value->get();
    if (!field.range.contains(static_cast<int>(std::clamp<int64_t>(number, -1, 1 << 20)))) {
      error(PlaceOf(node), std::string(field.name) + " " + std::to_string(number) +
                               " is out of range; allowed is " + std::string(field.allowed));
      return std::nullopt;
    }
    return static_cast<int>(number);
  }

  /// A text field; errors for a missing or wrong value.
  const toml::value<std::string>* text(const toml::table& table, Place tableAt,
                                       std::string_view where, std::string_view field,
                                       const std::string& allowed) {
    const toml::node* node = table.get(field);
    if (node == nullptr) {
      error(tableAt,
            std::string(where) + " has no " + std::string(field) + "; give one of " + allowed);
      return nullptr;
    }
    const toml::value<std::string>* value = node->as_string();
    if (value == nullptr) {
      error(PlaceOf(*node), std::string(field) + " must be a text in quotes, one of " + allowed);
    }
    return value;
  }

  void checkElements(const toml::table& root) {
    for (const toml::table* table : tablesOf(root, "element")) {
      ElementFound element;
      element.at = PlaceOf(*table);
      rejectUnknownFields(*table, elementHeader(), kElementFields);
      if (const std::optional<int> key = number(*table, element.at, elementHeader(), kElementKey)) {
        element.key = *key;
        element.keyAt = PlaceOf(*table->get("key"));
      }
      if (const toml::value<std::string>* kind =
              text(*table, element.at, elementHeader(), "kind", KindList())) {
        element.kind = KindNamed(kind->get());
        if (element.kind == nullptr) {
          error(PlaceOf(*kind), "unknown kind " + Quoted(kind->get()) + "; allowed: " + KindList());
        }
      }
      checkPlace(*table, element);
      checkAddresses(*table, element);
      checkElementKey(element);
      // Only the first element on a key counts, which also keeps the checks of pairs small
      // whatever the file holds.
      if (element.key >= 0 && elementOnKey(element.key) == nullptr) elements_.push_back(element);
    }
    for (size_t i = 0; i < elements_.size(); ++i) {
      for (size_t j = 0; j < i; ++j) checkOverlap(elements_[j], elements_[i]);
    }
  }

  void checkElementKey(const ElementFound& element) {
    if (element.key < 0) return;
    if (const ElementFound* first = elementOnKey(element.key)) {
      error(element.keyAt, "element key " + std::to_string(element.key) +
                               " is given twice (first at " + LineOf(first->keyAt) +
                               "); each digit key works one element");
    }
    if (element.kind != nullptr && element.kind->type == element_type::kRouteKey &&
        !kRouteKeys.contains(element.key)) {
      error(element.keyAt,
            "a route key must be on key 7, 8 or 9, which set routes 1, 2 and 3; "
            "key " +
                std::to_string(element.key) + " sets no route");
    }
  }

  static Symbol SymbolOf(const ElementKind& kind) {
    static const Tables tables = [] {
      Tables loaded;
      loadSymbolTable(loaded, builtin::kSymbolTable);
      return loaded;
    }();
    return tables.symbols[static_cast<size_t>(kind.look.symbol)];
  }

  /// Row and column of the symbol's top-left cell; the whole symbol inside the frame.
  void checkPlace(const toml::table& table, ElementFound& element) {
    Range rows = kScreenRows;
    Range columns = kScreenColumns;
    std::string rowHint = "a screen row 2 to 11";
    std::string columnHint = "a screen column 2 to 79";
    if (element.kind != nullptr) {
      const Symbol symbol = SymbolOf(*element.kind);
      rows.high = static_cast<int16_t>(kScreenRows.high - symbol.height + 1);
      columns.high = static_cast<int16_t>(kScreenColumns.high - symbol.width + 1);
      const std::string size = " (the " + std::string(element.kind->name) + " symbol is " +
                               std::to_string(symbol.width) + " wide and " +
                               std::to_string(symbol.height) +
                               " high and must lie inside the frame)";
      rowHint = "a screen row 2 to " + std::to_string(rows.high) + size;
      columnHint = "a screen column 2 to " + std::to_string(columns.high) + size;
    }
    const NumberField rowField{"row", rowHint, rows};
    const NumberField columnField{"column", columnHint, columns};
    element.row = number(table, element.at, elementHeader(), rowField);
    element.column = number(table, element.at, elementHeader(), columnField);
    if (const toml::node* row = table.get("row")) element.rowAt = PlaceOf(*row);
    element.placed = element.kind != nullptr && element.row && element.column;
  }

  void checkAddresses(const toml::table& table, ElementFound& element) {
    if (element.kind == nullptr) {
      // Which addresses belong depends on the kind; their ranges do not.
      number(table, element.at, elementHeader(), kAddress, false);
      number(table, element.at, elementHeader(), kSecondAddress, false);
      return;
    }
    const bool route = element.kind->type == element_type::kRouteKey;
    const bool second = HasSecondAddress(element.kind->type);
    for (const std::string_view field : {kAddress.name, kSecondAddress.name}) {
      const toml::node* node = table.get(field);
      const bool allowed = !route && (field == kAddress.name || second);
      if (node != nullptr && !allowed) {
        error(PlaceOf(*node),
              route ? "a route key switches no accessory; remove " + std::string(field)
                    : "second-address is only for " + SecondAddressKindList() + "; remove it");
      }
    }
    if (route) return;
    if (const std::optional<int> address = number(table, element.at, elementHeader(), kAddress)) {
      element.address = *address;
      element.addressAt = PlaceOf(*table.get("address"));
    }
    if (!second) return;
    if (const std::optional<int> address =
            number(table, element.at, elementHeader(), kSecondAddress)) {
      element.secondAddress = *address;
      element.secondAddressAt = PlaceOf(*table.get("second-address"));
    }
    if (NeedsTwoAccessories(*element.kind) && element.address > 0 &&
        element.secondAddress == element.address) {
      std::string message = "second-address ";
      message += std::to_string(element.secondAddress);
      message += " is the element's address too; a ";
      message += element.kind->name;
      message += " turnout sets its three ways on two accessories, so give another one";
      error(element.secondAddressAt, std::move(message));
    }
  }

  void checkOverlap(const ElementFound& first, const ElementFound& later) {
    if (!first.placed || !later.placed) return;
    const Symbol a = SymbolOf(*first.kind);
    const Symbol b = SymbolOf(*later.kind);
    const int top = std::max(*first.row, *later.row);
    const int bottom = std::min(*first.row + a.height, *later.row + b.height) - 1;
    const int left = std::max(*first.column, *later.column);
    const int right = std::min(*first.column + a.width, *later.column + b.width) - 1;
    if (top > bottom || left > right) return;
    error(later.rowAt, "the symbol of element " + std::to_string(later.key) +
                           " overlaps the symbol of element " + std::to_string(first.key) + " (" +
                           LineOf(first.at) + ") at row " + std::to_string(top) + ", column " +
                           std::to_string(left) + "; symbols must not share a cell");
  }

  const ElementFound* elementOnKey(int key) const {
    for (const ElementFound& element : elements_) {
      if (element.key == key) return &element;
    }
    return nullptr;
  }

  // --- routes ----------------------------------------------------------------------------------

  void checkRoutes(const toml::table& root) {
    for (const toml::table* table : tablesOf(root, "route")) {
      RouteFound route;
      route.at = PlaceOf(*table);
      rejectUnknownFields(*table, routeHeader(), kRouteFields);
      if (const std::optional<int> key = number(*table, route.at, routeHeader(), kRouteKey)) {
        route.key = *key;
        route.keyAt = PlaceOf(*table->get("key"));
        checkRouteKey(route);
      }
      checkSteps(*table, route);
      const bool first = std::none_of(routes_.begin(), routes_.end(),
                                      [&](const RouteFound& r) { return r.key == route.key; });
      if (route.key >= 0 && first) routes_.push_back(std::move(route));
    }
    for (const ElementFound& element : elements_) {
      if (element.kind == nullptr || element.kind->type != element_type::kRouteKey) continue;
      if (!kRouteKeys.contains(element.key)) continue;
      const bool found = std::any_of(routes_.begin(), routes_.end(),
                                     [&](const RouteFound& r) { return r.key == element.key; });
      if (!found) {
        error(element.at, "element " + std::to_string(element.key) + " is a route key, but no " +
                              routeHeader() + " has key = " + std::to_string(element.key) +
                              "; give its steps");
      }
    }
  }

  void checkRouteKey(const RouteFound& route) {
    for (const RouteFound& earlier : routes_) {
      if (earlier.key == route.key) {
        error(route.keyAt, "route key " + std::to_string(route.key) + " is given twice (first at " +
                               LineOf(earlier.keyAt) + ")");
        return;
      }
    }
    const ElementFound* element = elementOnKey(route.key);
    if (element == nullptr) {
      error(route.keyAt, routeHeader() + " for key " + std::to_string(route.key) +
                             ", but no element is on key " + std::to_string(route.key) +
                             inThisArea() + "; place an " + elementHeader() +
                             " of kind \"route\" there");
    } else if (element->kind != nullptr && element->kind->type != element_type::kRouteKey) {
      error(route.keyAt, routeHeader() + " for key " + std::to_string(route.key) +
                             ", but element " + std::to_string(route.key) + " is a " +
                             std::string(element->kind->name) +
                             "; a route belongs to an element of kind \"route\"");
    }
  }

  void checkSteps(const toml::table& table, RouteFound& route) {
    const toml::node* node = table.get("steps");
    if (node == nullptr) {
      error(route.at, routeHeader() +
                          " has no steps; give steps = [ { element = 1, state = "
                          "\"straight\" }, … ], 0 to 10 of them");
      return;
    }
    const toml::array* steps = node->as_array();
    if (steps == nullptr) {
      error(PlaceOf(*node),
            "steps must be a list in [ ], of 0 to 10 steps such as { element = "
            "1, state = \"straight\" }");
      return;
    }
    size_t count = 0;
    for (const toml::node& item : *steps) {
      if (++count > static_cast<size_t>(table_limits::kRouteSteps.high)) {
        error(PlaceOf(item), "more than 10 steps; a route sets at most 10");
        return;
      }
      const toml::table* step = item.as_table();
      if (step == nullptr) {
        error(PlaceOf(item), "a step must be written { element = 1, state = \"straight\" }");
        continue;
      }
      checkStep(*step, route);
    }
  }

  void checkStep(const toml::table& step, RouteFound& route) {
    const Place at = PlaceOf(step);
    rejectUnknownFields(step, "a step", kStepFields);
    const std::optional<int> key = number(step, at, "a step", kStepElement);
    const ElementFound* element = key ? elementOnKey(*key) : nullptr;
    if (key && element == nullptr) {
      error(PlaceOf(*step.get("element")), "the step names element " + std::to_string(*key) +
                                               ", but no element is on key " +
                                               std::to_string(*key) + inThisArea());
    } else if (element != nullptr && element->kind != nullptr &&
               element->kind->type == element_type::kRouteKey) {
      error(PlaceOf(*step.get("element")), "the step names element " + std::to_string(*key) +
                                               ", a route key; steps set turnouts and signals");
      element = nullptr;
    }
    const ElementKind* kind = element != nullptr ? element->kind : nullptr;
    const std::string allowed =
        kind != nullptr ? Joined(kind->stateNames()) : "the states of the element's kind";
    const toml::value<std::string>* state = text(step, at, "a step", "state", allowed);
    if (state == nullptr || kind == nullptr) return;
    const std::optional<int16_t> code = StateCode(*kind, state->get());
    if (!code) {
      error(PlaceOf(*state), "state " + Quoted(state->get()) + " is not a state of element " +
                                 std::to_string(*key) + " (" + std::string(kind->name) +
                                 "); allowed: " + allowed);
      return;
    }
    route.steps.push_back(Int16(*key));
    route.steps.push_back(*code);
  }

  // --- locomotives and decoders ----------------------------------------------------------------

  template <size_t N>
  std::array<int16_t, N> checkSelection(const toml::table& root, std::string_view name,
                                        const std::array<char, N>& keys, Range range,
                                        std::string_view what) {
    std::array<int16_t, N> addresses{};
    const std::string header = "[" + std::string(name) + "]";
    const std::string allowed = "a " + std::string(what) + " address " + std::to_string(range.low) +
                                " to " + std::to_string(range.high);
    const toml::node* node = root.get(name);
    const toml::table* table = node != nullptr ? node->as_table() : nullptr;
    if (node != nullptr && table == nullptr) {
      error(PlaceOf(*node), std::string(name) + " must be a table, written " + header +
                                " followed by KEY = address lines");
      return addresses;
    }
    std::array<Place, N> given{};
    if (table != nullptr) {
      for (const Entry& entry : InFileOrder(*table)) {
        const int position =
            entry.name.size() == 1 ? desk_keys::PositionOf(entry.name[0], keys) : 0;
        if (position == 0) {
          error(entry.at, "unknown key " + Quoted(entry.name) + " in " + header +
                              "; the keys are " + LetterList(keys) + ", in either case");
          continue;
        }
        const size_t index = static_cast<size_t>(position - 1);
        if (given[index].line > 0) {
          error(entry.at, std::string(1, keys[index]) + " is given twice (first at " +
                              LineOf(given[index]) + "); upper and lower case are one key");
          continue;
        }
        given[index] = entry.at;
        addresses[index] =
            Int16(number(*entry.value, NumberField{entry.name, allowed, range}).value_or(0));
      }
    }
    if (given[0].line == 0 && (table != nullptr || node == nullptr)) {
      error(table == nullptr ? kWholeFile : PlaceOf(*table),
            (table == nullptr ? "no " + header + " table"
                              : header + " has no " + std::string(1, keys[0])) +
                "; the desk starts with the " + std::string(what) + " on " +
                std::string(1, keys[0]) + " selected, so give " + std::string(1, keys[0]) + " = " +
                allowed);
    }
    noteRepeatedAddresses(addresses, given, keys, what);
    return addresses;
  }

  template <size_t N>
  void noteRepeatedAddresses(const std::array<int16_t, N>& addresses,
                             const std::array<Place, N>& given, const std::array<char, N>& keys,
                             std::string_view what) {
    for (size_t i = 0; i < N; ++i) {
      for (size_t j = 0; j < N; ++j) {
        if (j == i || addresses[i] == 0 || addresses[j] != addresses[i]) continue;
        if (!Before(given[j], given[i])) continue;
        note(given[i], std::string(what) + " " + std::to_string(addresses[i]) + " is on " +
                           std::string(1, keys[j]) + " and on " + std::string(1, keys[i]));
        break;
      }
    }
  }

  void checkSharedAccessories() {
    struct Use {
      int address;
      size_t area;
      int element;
      Place at;
    };
    std::vector<Use> uses;
    for (size_t area = 0; area < areas_.size(); ++area) {
      for (const ElementFound& element : areas_[area].elements) {
        if (element.address > 0) {
          uses.push_back({element.address, area, element.key, element.addressAt});
        }
        // One accessory twice is an error for such a kind, said at its second address.
        const bool errorAlready = element.kind != nullptr && NeedsTwoAccessories(*element.kind) &&
                                  element.secondAddress == element.address;
        if (element.secondAddress > 0 && !errorAlready) {
          uses.push_back({element.secondAddress, area, element.key, element.secondAddressAt});
        }
      }
    }
    std::stable_sort(uses.begin(), uses.end(),
                     [](const Use& a, const Use& b) { return Before(a.at, b.at); });
    for (size_t i = 0; i < uses.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (uses[j].address != uses[i].address) continue;
        const bool same = uses[j].element == uses[i].element && uses[j].area == uses[i].area;
        const std::string other = same ? "so does its other address"
                                       : "so does " + elementName(uses[j].area, uses[j].element);
        note(uses[i].at, elementName(uses[i].area, uses[i].element) + " switches accessory " +
                             std::to_string(uses[i].address) + ", and " + other + " (" +
                             LineOf(uses[j].at) + ")");
        break;
      }
    }
  }

  /// "element 3", and in a station of several areas "element 3 of area 2 (Schattenbahnhof)".
  std::string elementName(size_t area, int key) const {
    std::string name = "element " + std::to_string(key);
    if (areas_.size() > 1) {
      name += " of area " + std::to_string(area + 1) + " (" +
              EscapeControlCharacters(areas_[area].name) + ")";
    }
    return name;
  }

  // --- the station -----------------------------------------------------------------------------

  Station station() const {
    Station station;
    for (const AreaFound& area : areas_) station.areas.push_back(stationArea(area));
    const std::vector<TableRow> locomotiveRows = {RowOf(locomotiveKeys_)};
    const std::vector<TableRow> decoderRows = {RowOf(decoderAddresses_)};
    const bool fits = table_limits::SelectionRowsFit(locomotiveRows, locomotiveKeys_.size(),
                                                     table_limits::kLocomotiveAddresses) &&
                      table_limits::SelectionRowsFit(decoderRows, decoderAddresses_.size(),
                                                     table_limits::kDecoderAddresses);
    if (!fits) throw std::logic_error("a checked layout does not fit the desk's tables");
    station.locomotiveKeys = Flattened(locomotiveRows);
    station.decoderAddresses = Flattened(decoderRows);
    return station;
  }

  static StationArea stationArea(const AreaFound& area) {
    std::vector<TableRow> elementRows;
    std::vector<const ElementFound*> byKey;
    for (const ElementFound& element : area.elements) byKey.push_back(&element);
    std::sort(byKey.begin(), byKey.end(),
              [](const ElementFound* a, const ElementFound* b) { return a->key < b->key; });
    for (const ElementFound* element : byKey) {
      std::vector<int16_t> row = {Int16(element->key), Int16(*element->column - 1),
                                  Int16(*element->row - 1), element->kind->type,
                                  Int16(element->address)};
      if (HasSecondAddress(element->kind->type)) row.push_back(Int16(element->secondAddress));
      elementRows.push_back(RowOf(row));
    }
    elementRows.push_back({kEndRow, kEndRow, kEndRow});

    std::vector<TableRow> routeRows;
    for (int16_t key : desk_keys::kRouteKeys) {
      std::vector<int16_t> steps;
      for (const RouteFound& route : area.routes) {
        if (route.key == key) steps = route.steps;
      }
      routeRows.push_back({static_cast<int16_t>(steps.size() / 2)});
      routeRows.push_back(RowOf(steps));
    }

    // The same limits as the built-in tables are held to when the program is built.
    const bool fits = table_limits::ElementRowsFit(elementRows) &&
                      table_limits::ElementAddressesFit(elementRows) &&
                      table_limits::RouteRowsFit(routeRows);
    if (!fits) throw std::logic_error("a checked layout does not fit the desk's tables");

    StationArea built;
    built.name = area.name;
    built.diagram = area.diagram;
    built.elementPlacement = Flattened(elementRows);
    built.routes = Flattened(routeRows);
    return built;
  }

  // --- problems --------------------------------------------------------------------------------

  void error(Place at, std::string message) {
    errors_.push_back({at.line, at.column, std::move(message)});
  }

  void note(Place at, std::string message) {
    notes_.push_back({at.line, at.column, std::move(message)});
  }

  static void sortByPlace(std::vector<LayoutProblem>& problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const LayoutProblem& a, const LayoutProblem& b) {
                       if ((a.line == 0) != (b.line == 0)) return b.line == 0;
                       return Before({a.line, a.column}, {b.line, b.column});
                     });
  }

  std::string_view text_;
  /// "area." while the [[area]] tables are read, for the headers that messages name.
  std::string section_;
  /// The area being read; its diagram, elements and routes.
  AreaFound area_;
  Diagram& diagram_ = area_.diagram;
  std::optional<TextPlace>& diagramStart_ = area_.diagramStart;
  std::vector<ElementFound>& elements_ = area_.elements;
  std::vector<RouteFound>& routes_ = area_.routes;
  std::vector<AreaFound> areas_;
  std::array<int16_t, desk_keys::kLocomotives.size()> locomotiveKeys_{};
  std::array<int16_t, desk_keys::kDecoders.size()> decoderAddresses_{};
  std::vector<LayoutProblem> errors_;
  std::vector<LayoutProblem> notes_;
};

}  // namespace

LayoutLoad ParseLayout(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const Place at = PlaceOf(error.source());
    LayoutLoad load;
    load.errors.push_back(SyntaxProblem(text, error.description(), at.line, at.column));
    return load;
  }
  return LayoutChecker(text).check(root);
}

LayoutLoad LoadLayoutFile(const std::string& path) {
  const auto unreadable = [](std::string why) {
    LayoutLoad load;
    load.errors.push_back({0, 0, "cannot read the layout file: " + std::move(why)});
    return load;
  };
  // Looked at before it is opened, so that a device named by mistake is not opened at all, and
  // again once open, in case something else was put in its place meanwhile.
  struct stat before {};
  if (stat(path.c_str(), &before) == 0) {
    if (const std::optional<std::string> why = NotARegularFile(before)) return unreadable(*why);
  }
  // O_NONBLOCK: a FIFO would otherwise hold the open until something writes into it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return unreadable(std::strerror(errno));
  const auto closeFile = [fd] { ::close(fd); };
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    const std::string why = std::string("it cannot be examined: ") + std::strerror(errno);
    closeFile();
    return unreadable(why);
  }
  if (const std::optional<std::string> why = NotARegularFile(opened)) {
    closeFile();
    return unreadable(*why);
  }
  std::string text;
  char buffer[1 << 16];
  while (text.size() <= kLargestFile) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = std::strerror(errno);
      closeFile();
      return unreadable(why);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  closeFile();
  if (text.size() > kLargestFile) {
    return unreadable("it is larger than 1 MiB, and a layout file has a few kilobytes");
  }
  return ParseLayout(text);
}
