// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "station/builtin_tables.h"
#include "station/kind_names.h"
#include "station/layout_checker.h"
#include "station/tables.h"

namespace {

using table_limits::Range;

// Reads each element table of a layout file into an ElementFound and reports errors at their
// places in the file. The kind is resolved before place and addresses, because the room for the
// symbol and the addresses allowed depend on it. A field that is missing or refused leaves its
// part unset and later checks skip that part, so one run can report several errors. The first
// element on each key goes into elements_, and once all tables are read the kept ones are compared
// in pairs for overlap.
constexpr std::array<std::string_view, 6> kElementFields = {"key",    "kind",    "row",
                                                            "column", "address", "second-address"};

// Both ends are inclusive, hence the - 1: ten rows from screen row 2 end at 11, and 78 columns
// from column 2 end at 79.
constexpr Range kScreenRows{kDiagramTop, kDiagramTop + kDiagramRows - 1};
constexpr Range kScreenColumns{kDiagramLeft, kDiagramLeft + kDiagramColumns - 1};

// The hint spells out in words the range that table_limits enforces, so a change to either has to
// be made in both.
constexpr NumberField kElementKey{"key", "a digit key 0 to 9", table_limits::kElementKeys};
constexpr NumberField kAddress{"address", "an accessory address 1 to 256",
                               table_limits::kAccessoryAddresses};
constexpr NumberField kSecondAddress{"second-address", "an accessory address 1 to 256",
                                     table_limits::kAccessoryAddresses};

std::vector<std::string_view> KindNames() {
  std::vector<std::string_view> names;
  for (const ElementKind& kind : kElementKinds) names.push_back(kind.name);
  return names;
}

std::string KindList() {
  return Joined(KindNames());
}

}  // namespace

void LayoutChecker::checkElements(const toml::table& root) {
  for (const toml::table* table : tablesOf(root, "element")) {
    ElementFound element;
    element.at = PlaceOf(*table);
    rejectUnknownFields(*table, elementHeader(), kElementFields);
    if (const std::optional<int> key = number(*table, element.at, elementHeader(), kElementKey)) {
      element.key = *key;
      // The dereference relies on number() having returned a value, which means the field is
      // there.
      element.keyAt = PlaceOf(*table->get("key"));
    }
    if (const toml::value<std::string>* kind =
            text(*table, element.at, elementHeader(), "kind", KindList())) {
      // A missing kind and an unknown one both leave nullptr, and the checks below treat them
      // alike.
      element.kind = KindNamed(kind->get());
      if (element.kind == nullptr) {
        error(PlaceOf(*kind), "unknown kind " + Quoted(kind->get()) +
                                  NearestOr(kind->get(), KindNames(), "; allowed: " + KindList()));
      }
    }
    checkPlace(*table, element);
    checkAddresses(*table, element);
    // Must come before the element is added to elements_; otherwise it would find itself there and
    // be reported as a duplicate.
    checkElementKey(element);
    // Only the first element on a key counts, which also keeps the checks of pairs small
    // whatever the file holds.
    if (element.key >= 0 && elementOnKey(element.key) == nullptr) elements_.push_back(element);
  }
  // Visits each pair once with the earlier element first, so the error lands on the later one.
  // With one element per digit key there are at most 10 elements and 45 pairs.
  for (size_t i = 0; i < elements_.size(); ++i) {
    for (size_t j = 0; j < i; ++j) checkOverlap(elements_[j], elements_[i]);
  }
}

void LayoutChecker::checkElementKey(const ElementFound& element) {
  // A negative key means that none could be read; there is nothing to compare.
  if (element.key < 0) return;
  if (const ElementFound* first = elementOnKey(element.key)) {
    error(element.keyAt, "element key " + std::to_string(element.key) +
                             " is given twice (first at " + LineOf(first->keyAt) +
                             "); each digit key works one element");
  }
}

Symbol LayoutChecker::SymbolOf(const ElementKind& kind) {
  // Loaded on the first call and kept for later ones. The built-in symbols serve layout files too,
  // since DrivenStationOf loads the same table for every station.
  static const Tables tables = [] {
    Tables loaded;
    LoadSymbolTable(loaded, builtin::kSymbolTable);
    return loaded;
  }();
  return tables.symbols[static_cast<size_t>(kind.look.symbol)];
}

/// Row and column of the symbol's top-left cell; the whole symbol inside the frame.
void LayoutChecker::checkPlace(const toml::table& table, ElementFound& element) {
  // Without a known kind the symbol's size is unknown, so the origin only has to lie somewhere
  // inside the frame.
  Range rows = kScreenRows;
  Range columns = kScreenColumns;
  std::string rowHint = "a screen row 2 to 11";
  std::string columnHint = "a screen column 2 to 79";
  if (element.kind != nullptr) {
    const Symbol symbol = SymbolOf(*element.kind);
    // The last origin that keeps the whole symbol inside. A signal, 5 wide and 3 high, may start
    // at row 11 - 3 + 1 = 9, covering 9 to 11, and at column 79 - 5 + 1 = 75.
    rows.high = static_cast<int16_t>(kScreenRows.high - symbol.height + 1);
    columns.high = static_cast<int16_t>(kScreenColumns.high - symbol.width + 1);
    const std::string size = " (the " + std::string(element.kind->name) + " symbol is " +
                             std::to_string(symbol.width) + " wide and " +
                             std::to_string(symbol.height) + " high and must lie inside the frame)";
    rowHint = "a screen row 2 to " + std::to_string(rows.high) + size;
    columnHint = "a screen column 2 to " + std::to_string(columns.high) + size;
  }
  const NumberField rowField{"row", rowHint, rows};
  const NumberField columnField{"column", columnHint, columns};
  element.row = number(table, element.at, elementHeader(), rowField);
  element.column = number(table, element.at, elementHeader(), columnField);
  if (const toml::node* row = table.get("row")) element.rowAt = PlaceOf(*row);
  // checkOverlap and noteHiddenText dereference kind, row and column on the strength of this flag
  // alone, so it must require all three.
  element.placed = element.kind != nullptr && element.row && element.column;
}

void LayoutChecker::checkAddresses(const toml::table& table, ElementFound& element) {
  if (element.kind == nullptr) {
    // Which addresses belong depends on the kind; their ranges do not.
    number(table, element.at, elementHeader(), kAddress, false);
    number(table, element.at, elementHeader(), kSecondAddress, false);
    return;
  }
  const bool route = element.kind->type == element_type::kRouteKey;
  const bool second = HasSecondAddress(element.kind->type);
  // Reports the address fields that do not belong to the kind before any is read: both for a route
  // key, only second-address for a kind with one accessory.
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
  // Valid addresses start at 1, so the test for > 0 keeps an unread first address out of the
  // comparison. Kinds for which AddressesMustDiffer is false may use one address twice.
  if (AddressesMustDiffer(*element.kind) && element.address > 0 &&
      element.secondAddress == element.address) {
    std::string message = "second-address ";
    message += std::to_string(element.secondAddress);
    message += " is the element's address too; a ";
    message += element.kind->name;
    message += ' ';
    message += element.kind->twoAccessoriesReason;
    message += ", so give another one";
    error(element.secondAddressAt, std::move(message));
  }
}

void LayoutChecker::checkOverlap(const ElementFound& first, const ElementFound& later) {
  if (!first.placed || !later.placed) return;
  const Symbol a = SymbolOf(*first.kind);
  const Symbol b = SymbolOf(*later.kind);
  const int top = std::max(*first.row, *later.row);
  // Origin plus size is the first row past a symbol, so the - 1 gives the last row shared. A
  // symbol 3 high at row 5 covers 5 to 7: another at row 7 gives top 7 and bottom 7, an overlap,
  // while one at row 8 gives top 8 and bottom 7, none.
  const int bottom = std::min(*first.row + a.height, *later.row + b.height) - 1;
  const int left = std::max(*first.column, *later.column);
  const int right = std::min(*first.column + a.width, *later.column + b.width) - 1;
  if (top > bottom || left > right) return;
  // Top and left name the upper left cell of the shared area.
  error(later.rowAt, "the symbol of element " + std::to_string(later.key) +
                         " overlaps the symbol of element " + std::to_string(first.key) + " (" +
                         LineOf(first.at) + ") at row " + std::to_string(top) + ", column " +
                         std::to_string(left) + "; symbols must not share a cell");
}

const ElementFound* LayoutChecker::elementOnKey(int key) const {
  return ElementOnKey(area_, key);
}

const ElementFound* LayoutChecker::ElementOnKey(const AreaFound& area, int key) {
  for (const ElementFound& element : area.elements) {
    // The pointer leads into the area's own list, so it should not be kept while elements are
    // being added. nullptr means that the key is free.
    if (element.key == key) return &element;
  }
  return nullptr;
}
