// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/layout_checker.h"

#include <algorithm>

#include "core/cp437.h"
#include "core/escaped_text.h"
#include "station/station_rows.h"

namespace {

using table_limits::Range;

/// Enough to show what is wrong without burying it.
constexpr size_t kMostErrors = 100;

// Checks a parsed layout file and builds the station from it when no error was found. Errors and
// notes are collected as the checks go, then sorted by place at the end of check. Each area is
// read into area_ and moved to areas_; with [[area]] tables, routes are checked in a second pass,
// which brings each area back into area_ for its turn. The [locomotives] and [decoders] tables
// share checkSelection, and the search for shared accessories runs last, over the finished areas_.
// A checker serves one file, since check moves its results out and does not clear areas_.
constexpr std::array<std::string_view, 7> kTopLevelKeys = {
    "name", "diagram", "element", "route", "locomotives", "decoders", "area"};
/// The longest name of a station, in characters.
constexpr size_t kMostStationNameLength = 60;
/// The keys of a station of one area without [[area]].
constexpr std::array<std::string_view, 3> kOneAreaKeys = {"diagram", "element", "route"};
constexpr std::array<std::string_view, 4> kAreaFields = {"name", "diagram", "element", "route"};

std::string LetterList(std::span<const char> keys) {
  std::vector<std::string> letters;
  for (char key : keys) letters.emplace_back(1, key);
  return Joined(letters, " ");
}

}  // namespace

LayoutLoad LayoutChecker::check(const toml::table& root) {
  for (const Entry& entry : InFileOrder(root)) {
    if (std::find(kTopLevelKeys.begin(), kTopLevelKeys.end(), entry.name) == kTopLevelKeys.end()) {
      // The message spells the keys out, so a change to kTopLevelKeys needs a change here too.
      error(entry.at, "unknown key " + Quoted(entry.name) +
                          NearestOr(entry.name, kTopLevelKeys,
                                    "; a layout has name, diagram, [[element]], [[route]], "
                                    "[[area]], [locomotives] and [decoders]"));
    }
  }
  checkStationName(root);
  // Any "area" key chooses this branch, whatever its type. The functions behind checkAreas rely on
  // that and use root.get("area") without a null check.
  if (root.get("area") != nullptr) {
    checkAreas(root);
  } else {
    checkOneArea(root);
  }
  locomotiveKeys_ = checkSelection(root, "locomotives", desk_keys::kLocomotives,
                                   table_limits::kLocomotiveAddresses, "locomotive");
  decoderAddresses_ = checkSelection(root, "decoders", desk_keys::kDecoders,
                                     table_limits::kDecoderAddresses, "decoder");
  // Needs every area in areas_, with the addresses of its elements read.
  checkSharedAccessories();

  LayoutLoad load;
  // Errors were added by subject, with routes after the elements of all areas. Sorting before the
  // cut keeps the first 100 in file order.
  sortByPlace(errors_);
  sortByPlace(notes_);
  if (errors_.size() > kMostErrors) {
    const size_t more = errors_.size() - kMostErrors;
    errors_.resize(kMostErrors);
    // Added after the sort, so that its place 0:0 does not bring it to the front. With 105 errors,
    // 100 stay and this line says 5 more.
    errors_.push_back({0, 0, std::to_string(more) + " more errors not shown"});
  }
  load.errors = std::move(errors_);
  load.notes = std::move(notes_);
  // Notes do not prevent a station; a single error does, and load.station is then left unset.
  if (load.errors.empty()) {
    load.station = BuildStation(areas_, locomotiveKeys_, decoderAddresses_);
    load.station->name = stationName_;
  }
  return load;
}

/// The diagram and elements of one area, from `table`: the file's top level for a station of one
/// area, or one of its [[area]] tables. Its routes come once every area's elements are known,
/// since a step may set an element of an area further down the file.
void LayoutChecker::checkArea(const toml::table& table) {
  checkDiagram(table);
  checkElements(table);
  noteHiddenText();
}

/// The station of one area, written at the top of the file.
void LayoutChecker::checkOneArea(const toml::table& root) {
  checkArea(root);
  areaCount_ = 1;
  currentArea_ = 0;
  checkRoutes(root);
  // Comes last because the move empties area_, which holds the area while its routes are checked.
  areas_.push_back(std::move(area_));
}

/// The routes of every area, each with its area as the one being read.
void LayoutChecker::checkRoutesOfAreas(std::span<const toml::table* const> tables) {
  // Taken from areas_ and not from `tables`, which is longer when the file has more than kMaxAreas
  // areas. Both are in the same order, so index i means the same area in each.
  areaCount_ = areas_.size();
  for (size_t i = 0; i < areaCount_; ++i) {
    // Until it is moved back below, areas_[i] holds nothing usable: the area being read is in
    // area_, and the others are in areas_.
    area_ = std::move(areas_[i]);
    currentArea_ = i;
    checkRoutes(*tables[i]);
    areas_[i] = std::move(area_);
  }
}

void LayoutChecker::checkAreas(const toml::table& root) {
  refuseMixedForms(root);
  const std::vector<const toml::table*> tables = tablesOfAreas(root);
  // Stays set through the second pass over the routes and is cleared only after it.
  section_ = "area.";
  for (size_t i = 0; i < tables.size(); ++i) {
    // One error, at the first surplus header, covers all further areas; those are not read. "A
    // tenth" is written out while the limit comes from kMaxAreas, so the two must change together.
    if (i == kMaxAreas) {
      error(PlaceOf(*tables[i]), "a tenth [[area]]; a station has at most " +
                                     std::to_string(kMaxAreas) +
                                     " areas, paged with Page Down and Page Up");
      break;
    }
    const toml::table& table = *tables[i];
    // The previous round moved area_ away, so each area starts from a fresh one.
    area_ = AreaFound{};
    area_.at = PlaceOf(table);
    rejectUnknownFields(table, "[[area]]", kAreaFields);
    // Counts the tables in the file, not the areas read so far, so the first of several areas
    // needs a name too.
    checkAreaName(table, tables.size() > 1);
    checkArea(table);
    areas_.push_back(std::move(area_));
  }
  checkRoutesOfAreas(tables);
  section_.clear();
}

std::vector<const toml::table*> LayoutChecker::tablesOfAreas(const toml::table& root) {
  // The errors are already given there; an empty list makes checkAreas read no area.
  if (elementsBeforeEveryArea(root)) return {};
  std::vector<const toml::table*> tables = tablesOf(root, "area");
  if (tables.empty() && root.get("area")->as_array() != nullptr) {
    error(PlaceOf(*root.get("area")), "area = [] has no area; give at least one [[area]]");
  }
  return tables;
}

/// [[area.element]] or [[area.route]] with no [[area]] anywhere in the file: the parser made
/// "area" a table to hold them, which is not what was meant, so each is named at its header as
/// coming first. (With an [[area]] further down, the parser's clash says the same.)
bool LayoutChecker::elementsBeforeEveryArea(const toml::table& root) {
  const toml::table* holder = root.get("area")->as_table();
  if (holder == nullptr) return false;
  bool found = false;
  for (const std::string_view name : {"element", "route"}) {
    const toml::node* node = holder->get(name);
    // An empty array is no array of tables, so get(0) below has an element.
    if (node == nullptr || !node->is_array_of_tables()) continue;
    found = true;
    error(PlaceOf(*node->as_array()->get(0)),
          "[[area." + std::string(name) +
              "]] comes before any [[area]]; give it below the [[area]] it belongs to");
  }
  return found;
}

/// Either every area is an [[area]], or the one area of the station is written at the top.
void LayoutChecker::refuseMixedForms(const toml::table& root) {
  // The first place of each form. `areas` is set after the loop because this runs only when the
  // file has an "area" key; `oneArea` may stay empty, and then nothing is mixed.
  std::optional<Place> oneArea;
  std::optional<Place> areas;
  for (const Entry& entry : InFileOrder(root)) {
    const bool old =
        std::find(kOneAreaKeys.begin(), kOneAreaKeys.end(), entry.name) != kOneAreaKeys.end();
    // For a key of neither form, such as "name", this refers to `areas`, but the condition below
    // keeps it from being written.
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
Place LayoutChecker::FirstPlaceOf(const Entry& entry) {
  // An empty array, or a value that is no array, keeps the entry's own place.
  Place at = entry.at;
  if (const toml::array* array = entry.value->as_array()) {
    for (const toml::node& item : *array) {
      if (Before(PlaceOf(item), at)) at = PlaceOf(item);
    }
  }
  return at;
}

// The station's own name is never drawn; it names the station's state file (--state), so it
// may be longer than an area's and hold any character but the controls.
void LayoutChecker::checkStationName(const toml::table& root) {
  const toml::node* node = root.get("name");
  if (node == nullptr) return;
  const toml::value<std::string>* text = node->as_string();
  size_t length = 0;
  // False for a value that is not a text, which keeps the loop from using the null `text`; the
  // same error then covers wrong type, control character and wrong length.
  bool printable = text != nullptr;
  // DecodeUtf8 moves pos by bytes, while length counts characters.
  for (size_t pos = 0; printable && pos < text->get().size(); ++length) {
    const char32_t glyph = DecodeUtf8(text->get(), pos);
    printable = glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0);
  }
  if (!printable || length == 0 || length > kMostStationNameLength) {
    error(PlaceOf(*node), "the station's name must be a text in quotes of 1 to " +
                              std::to_string(kMostStationNameLength) +
                              " characters without control characters, as name = \"Bergheim\"");
    return;
  }
  stationName_ = text->get();
}

// A missing name is an error only when `required`. A refused name leaves area_.name as it was, and
// the rest of the area is still checked.
void LayoutChecker::checkAreaName(const toml::table& table, bool required) {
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
    // Codes below 32 are refused even where the code page has one for the glyph. 0x7F is tested on
    // the glyph and not on the code, so only the control character itself is refused by it.
    if (!code || *code < 32 || glyph == 0x7F) {
      error(PlaceOf(*node), "the name " + Quoted(name) +
                                " has a character the desk cannot show in the frame; use "
                                "letters, digits, umlauts and spaces");
      return;
    }
  }
  // Length is in characters: "Müller" counts 6, though it takes 7 bytes. The messages here write
  // the limit out as 30, so they change along with kMaxAreaNameLength.
  if (length == 0 || length > kMaxAreaNameLength) {
    error(PlaceOf(*node), "the name " + Quoted(name) + " has " + std::to_string(length) +
                              " characters; an area's name has 1 to 30, to fit the frame's top "
                              "edge");
    return;
  }
  area_.name = name;
}

// Gives one address per desk key, in the order of `keys`; 0 stands for a key not given or whose
// value was refused. The first key is required, the others are optional.
template <size_t N>
std::array<int16_t, N> LayoutChecker::checkSelection(const toml::table& root, std::string_view name,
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
      // PositionOf counts from 1, so 0 is free to mean no such key; a name longer than one
      // character gets 0 without being looked up.
      const int position = entry.name.size() == 1 ? desk_keys::PositionOf(entry.name[0], keys) : 0;
      if (position == 0) {
        error(entry.at, "unknown key " + Quoted(entry.name) + " in " + header + "; the keys are " +
                            LetterList(keys) + ", in either case");
        continue;
      }
      const size_t index = static_cast<size_t>(position - 1);
      // A recorded place marks the key as given. The second entry is dropped, and the first one's
      // address stays.
      if (given[index].line > 0) {
        error(entry.at, std::string(1, keys[index]) + " is given twice (first at " +
                            LineOf(given[index]) + "); upper and lower case are one key");
        continue;
      }
      // Recorded before the value is read, so that a first key with a bad value is not also
      // reported as missing.
      given[index] = entry.at;
      addresses[index] =
          Int16(number(*entry.value, NumberField{entry.name, allowed, range}).value_or(0));
    }
  }
  if (given[0].line == 0 && (table != nullptr || node == nullptr)) {
    error(table == nullptr ? kWholeFile : PlaceOf(*table),
          (table == nullptr ? "no " + header + " table"
                            : header + " has no " + std::string(1, keys[0])) +
              "; the desk starts with the " + std::string(what) + " on " + std::string(1, keys[0]) +
              " selected, so give " + std::string(1, keys[0]) + " = " + allowed);
  }
  noteRepeatedAddresses(addresses, given, keys, what);
  return addresses;
}

// Notes each address that stands on several keys, at every key but the one given first. Three keys
// with one address make two notes.
template <size_t N>
void LayoutChecker::noteRepeatedAddresses(const std::array<int16_t, N>& addresses,
                                          const std::array<Place, N>& given,
                                          const std::array<char, N>& keys, std::string_view what) {
  for (size_t i = 0; i < N; ++i) {
    for (size_t j = 0; j < N; ++j) {
      if (j == i || addresses[i] == 0 || addresses[j] != addresses[i]) continue;
      // Passes over keys given later, so that a pair is noted once, at its second key.
      if (!Before(given[j], given[i])) continue;
      note(given[i], std::string(what) + " " + std::to_string(addresses[i]) + " is on " +
                         std::string(1, keys[j]) + " and on " + std::string(1, keys[i]));
      break;
    }
  }
}

// Sharing an accessory between elements gives a note and no error, so the station is still built.
// Each use of an address is listed with its place, then compared with those before it in the file.
void LayoutChecker::checkSharedAccessories() {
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
      const bool errorAlready = element.kind != nullptr && AddressesMustDiffer(*element.kind) &&
                                element.secondAddress == element.address;
      if (element.secondAddress > 0 && !errorAlready) {
        uses.push_back({element.secondAddress, area, element.key, element.secondAddressAt});
      }
    }
  }
  // Puts the uses in file order, so that in the loops below j is the earlier use and the note
  // stands at the later one.
  std::stable_sort(uses.begin(), uses.end(),
                   [](const Use& a, const Use& b) { return Before(a.at, b.at); });
  for (size_t i = 0; i < uses.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (uses[j].address != uses[i].address) continue;
      // Element keys can repeat from area to area, so the area must match too.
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
std::string LayoutChecker::elementName(size_t area, int key) const {
  std::string name = "element " + std::to_string(key);
  // Depends on areas_ being complete: called sooner, it would leave the area out of the name.
  if (areas_.size() > 1) {
    name += " of area " + std::to_string(area + 1) + " (" +
            EscapeControlCharacters(areas_[area].name) + ")";
  }
  return name;
}
