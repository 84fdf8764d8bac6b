// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_printer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "core/key_assignments.h"
#include "station/element_kinds.h"
#include "station/kind_names.h"
#include "station/tables.h"

namespace {

// Prints a station as a commented layout file. PrintLayout puts the heading and the name first,
// then the text of each area, and the locomotive and decoder keys last. Apart from names and
// diagrams, the values come from the tables that TablesOf loads, and kind and state names are
// looked up through the element kinds. The help is partly fixed text and partly built from
// kElementKinds. The order of the pieces matters, since in TOML a key belongs to the table header
// last written above it.
constexpr std::string_view kHeading = R"(# A station for the Stellpult desk.
#
# Make your own from a copy of this file:
#   stellpult --print-layout > my-station.toml    the built-in station, in this form
#   stellpult --check-layout my-station.toml      draws it and lists every key, sends nothing
#   stellpult --layout my-station.toml            the desk with your station
# Comments (from # to the end of the line) and the order of the keys are free; a key or field
# that the desk does not know is an error, so that a typo cannot pass unseen.

# The inside of the desk frame as it appears on the screen, between the ''' lines: at most 10
# lines (screen rows 2 to 11) of at most 78 characters (screen columns 2 to 79). Shorter lines
# and missing lines stay blank; use spaces, not tabs. Every character must be one the desk can
# show (code page 437): letters, digits, umlauts and the track lines ═ ║ ╔ ╗ ╚ ╝ ╦ ╩ ╬ ╞ ╡ ─ │
# ┌ ┐ └ ┘ ├ ┤ ┬ ┴. The symbols of the elements below are drawn over the diagram at their places,
# so the picture may show them or leave their cells blank; a letter or digit of the picture
# that a symbol would hide is named in a note.
)";

static_assert(kMaxAreas == 9, "kAreaHelp says at most 9 areas");
constexpr std::string_view kAreaHelp = R"(
# The station's control areas, one [[area]] each (at most 9), paged on the desk with Page Down
# and Page Up. Each has a name of 1 to 30 characters, shown in the frame's top edge, its own
# diagram, and its own elements on the digit keys 0 to 9 ([[area.element]]) and routes
# ([[area.route]]); a route's steps may also set elements of other areas. Locomotives and
# decoders, at the end of the file, belong to the whole desk.
)";

// Ends without a blank line because KindHelp continues the same list of fields.
constexpr std::string_view kElementHelpStart = R"(
# One [[element]] for each element on the panel, worked by its digit key.
#   key             the digit key 0 to 9; a digit key without an element does nothing
)";

constexpr std::string_view kPlaceAndAddressHelp =
    R"(#   row, column     the screen cell of the symbol's top-left corner, rows 2 to 11 and columns
#                   2 to 79; the turnout, signal and three-way symbols are 5 wide and 3 high,
#                   their track on their middle row and their key digit in the bottom-left
#                   cell; the route symbol is 3 wide and 1 high, its digit in the middle;
#                   symbols must not overlap (the README draws every symbol cell by cell)
#   address         the accessory address 1 to 256 that the element switches (not for a route)
)";

/// The help's lines are at most this long; a text that runs longer goes on under its start.
constexpr size_t kHelpWidth = 95;
/// Where the help of a field begins, after "#   second-address  ".
constexpr size_t kFieldTextColumn = 20;
/// Where a kind's description begins, after its name.
constexpr size_t kKindTextColumn = kFieldTextColumn + 25;

/// `lead` (padded to `column`) and then `text`, its words wrapped onto lines that begin with
/// "#" and are blank up to `column`.
std::string HelpLines(std::string lead, size_t column, std::string_view text) {
  // Only pads: a lead longer than the column keeps its full length, and its text starts further
  // right.
  lead.resize(std::max(lead.size(), column), ' ');
  std::string lines;
  std::string line = lead;
  bool lineHasWord = false;
  for (size_t pos = 0; pos < text.size();) {
    // After the last word find returns npos, which min turns into the text's size; `pos` then lies
    // past the end and the loop stops.
    const size_t end = std::min(text.find(' ', pos), text.size());
    const std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    // Wraps only when the line already holds a word. A word too long for any line thus stands on a
    // line of its own instead of leaving an empty one before it. The 1 counts the blank between
    // words.
    if (lineHasWord && line.size() + 1 + word.size() > kHelpWidth) {
      lines += line + "\n";
      // "#" and column - 1 blanks put the next word in the column where the text began; for column
      // 20 that is "#" and 19 blanks.
      line = std::string("#") + std::string(column - 1, ' ');
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
  }
  return lines + line + "\n";
}

/// Every kind the desk knows, from its row: the name, what it is and its states.
std::string KindHelp() {
  std::string text;
  // The word "states" is printed for the first kind that has any; later kinds show just the names
  // in brackets.
  bool statesNamed = false;
  for (const ElementKind& kind : kElementKinds) {
    std::string entry(kind.description);
    if (!kind.states().empty()) {
      entry += statesNamed ? " (" : " (states ";
      statesNamed = true;
      const std::vector<std::string_view> names = kind.stateNames();
      for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) entry += ", ";
        entry += names[i];
      }
      entry += ")";
    }
    // The field's name stands before the first kind only, and the others line up under it.
    std::string lead = text.empty() ? "#   kind" : "#";
    lead.resize(kFieldTextColumn, ' ');
    // The name starts at column 20, and HelpLines then pads up to column 45 for the description.
    // The two blanks keep name and description apart even when a name reaches that far.
    lead += kind.name;
    lead += "  ";
    text += HelpLines(std::move(lead), kKindTextColumn, entry);
  }
  return text;
}

// The pieces form one list of fields, so their order is that in which a reader sees them.
std::string ElementHelp() {
  std::string text(kElementHelpStart);
  text += KindHelp();
  text += kPlaceAndAddressHelp;
  text += HelpLines("#   second-address", kFieldTextColumn,
                    "the second accessory, only for " + SecondAddressKindList());
  return text;
}

constexpr std::string_view kRouteHelp = R"(
# One [[route]] for each route key: the steps that the key sets, one after the other with a
# short pause, 0 to 20 of them.
#   key    the digit key 0 to 9 of an element of kind "route"
#   steps  { element = KEY, state = STATE }: the digit key of a turnout or signal and the state
#          it is set to, one of those of its kind; { area = 2, element = KEY, state = STATE }
#          sets an element of another area, named by its number as row 1 shows it (1 to 9)
#          or by its name, as area = "Schattenbahnhof"
)";

constexpr std::string_view kLocomotiveHelp = R"(
# The locomotive address (1 to 80) that each selection key Q W E R T Z U I O P selects, in
# either case. Q is needed: the desk starts with it selected. A key left out selects nothing.
[locomotives]
)";

constexpr std::string_view kDecoderHelp = R"(
# The function decoder address (1 to 80) that the keys A, S and D select; A is needed, as the
# desk starts with it selected. F, G, H and J switch the decoder's functions F1 to F4.
[decoders]
)";

/// A name in a basic string: the checked names hold no control character, only quotes and
/// backslashes need an escape.
std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Trailing blanks of each row and empty rows at the bottom are dropped, but empty rows in between
// stay, as they hold the later ones in place: with rows 0 and 2 drawn, three lines are printed.
std::string DiagramText(const Diagram& diagram) {
  // Index of the last row that shows something; -1 for a blank diagram, which then prints no rows
  // at all.
  int lastLine = -1;
  std::vector<std::string> lines;
  for (int r = 0; r < kDiagramRows; ++r) {
    std::string line;
    for (uint8_t code : diagram[static_cast<size_t>(r)]) AppendUtf8(line, Cp437ToUnicode(code));
    while (line.ends_with(' ')) line.pop_back();
    if (!line.empty()) lastLine = r;
    lines.push_back(std::move(line));
  }
  // TOML drops a line end directly after the opening quotes, so the first diagram row is the line
  // below them.
  std::string text = "diagram = '''\n";
  for (int r = 0; r <= lastLine; ++r) text += lines[static_cast<size_t>(r)] + "\n";
  return text + "'''\n";
}

// The element's type must be one that KindOfType knows, since its result is used unchecked;
// AreaText tests this before the call. Row and column are stored from 0 and written from 1, so an
// originRow of 1 becomes "row = 2".
std::string ElementText(int key, const ElementEntry& element, const std::string& section) {
  const ElementKind* kind = KindOfType(element.elementType);
  std::string text = "\n[[" + section + "element]]\nkey = " + std::to_string(key) + "\nkind = \"" +
                     std::string(kind->name) +
                     "\"\nrow = " + std::to_string(element.originRow + 1) +
                     "\ncolumn = " + std::to_string(element.originColumn + 1) + "\n";
  // A route key switches no accessory of its own, so its entry ends before the addresses.
  if (element.elementType == element_type::kRouteKey) return text;
  text += "address = " + std::to_string(element.firstAddress) + "\n";
  if (HasSecondAddress(element.elementType)) {
    text += "second-address = " + std::to_string(element.secondAddress) + "\n";
  }
  return text;
}

/// A step of the route's own area names its element; one in another area names that area too,
/// by the number that row 1 shows.
std::string RouteText(int key, const Route& route, const Station& station, size_t area,
                      const std::string& section) {
  std::string text = "\n[[" + section + "route]]\nkey = " + std::to_string(key) + "\nsteps = [";
  for (size_t s = 1; s <= static_cast<size_t>(route.length); ++s) {
    const int16_t element = route.stepElement[s];
    const int16_t stepArea = route.stepArea[s];
    // The state's name depends on the kind of the element, which may lie in another area, so that
    // area's tables are loaded for each step. Step areas count from 1, with 0 for the route's own:
    // a stepArea of 2 loads index 1.
    const Tables tables = TablesOf(station, stepArea == 0 ? area : stepArea - 1u);
    const ElementKind* kind = KindOfType(tables.elements[static_cast<size_t>(element)].elementType);
    const auto state = static_cast<size_t>(route.stepState[s]);
    text += "\n  { ";
    if (stepArea != 0) text += "area = " + std::to_string(stepArea) + ", ";
    // stepState is an index into the states of the element's kind, and the file gets the name at
    // that index. TOML allows the comma after the last step.
    text += "element = " + std::to_string(element) + ", state = \"" +
            std::string(kind->states()[state].name) + "\" },";
  }
  // A route without steps closes its bracket on the same line, as "steps = []".
  return text + (route.length > 0 ? "\n]\n" : "]\n");
}

// Addresses are counted from 1: keys[0] goes with addresses[1], so the span must hold at least N +
// 1 values. A 0 means that the key selects nothing, and its line is left out.
template <size_t N>
std::string SelectionText(const std::array<char, N>& keys, std::span<const int16_t> addresses) {
  std::string text;
  for (size_t i = 0; i < N; ++i) {
    if (addresses[i + 1] != 0) {
      text += std::string(1, keys[i]) + " = " + std::to_string(addresses[i + 1]) + "\n";
    }
  }
  return text;
}

/// One area: in the [[area]] form with its name and the headers [[area.element]] and
/// [[area.route]]; the help comes with the first area only.
std::string AreaText(const Station& station, size_t area, bool areaForm) {
  const Tables tables = TablesOf(station, area);
  // Put before the header names, this gives [[area.element]] in the area form and [[element]]
  // without it.
  const std::string section = areaForm ? "area." : "";
  const bool first = area == 0;
  std::string text;
  if (areaForm) {
    text += std::string(first ? "" : "\n") +
            "[[area]]\nname = " + QuotedName(station.areas[area].name) + "\n";
  }
  // The diagram has to come before the elements: after an [[area.element]] header it would count
  // as a key of that element.
  text += DiagramText(station.areas[area].diagram);
  if (first) text += ElementHelp();
  // Covers the digit keys only. A key whose type has no kind is passed over, which also meets what
  // ElementText requires.
  for (int key = 0; key <= 9; ++key) {
    const ElementEntry& element = tables.elements[static_cast<size_t>(key)];
    if (KindOfType(element.elementType) != nullptr) text += ElementText(key, element, section);
  }
  if (first) text += kRouteHelp;
  // A second pass over the same keys, so that the routes follow the elements and the route help
  // stands between the two.
  for (int key = 0; key <= 9; ++key) {
    if (tables.elements[static_cast<size_t>(key)].elementType == element_type::kRouteKey) {
      const size_t route = static_cast<size_t>(desk_keys::RouteOfKey(key));
      text += RouteText(key, tables.routes[route], station, area, section);
    }
  }
  return text;
}

}  // namespace

// The station must have at least one area, as front() is called on the list.
std::string PrintLayout(const Station& station) {
  // A station of one unnamed area keeps the form without [[area]], as files of one area have it.
  const bool areaForm = station.areas.size() > 1 || !station.areas.front().name.empty();
  std::string text(kHeading);
  // The name has to stand above the first table header to be a top-level key.
  if (!station.name.empty()) {
    text += "# The station's name; a state file (--state) belongs to the station of its name.\n";
    text += "name = ";
    text += QuotedName(station.name);
    text += "\n\n";
  }
  if (areaForm) text += kAreaHelp;
  for (size_t area = 0; area < station.areas.size(); ++area) {
    text += AreaText(station, area, areaForm);
  }
  // Any area would do here, as the selection tables are loaded from the station itself; the
  // default is area 0.
  const Tables tables = TablesOf(station);
  // This help ends with the [locomotives] header, so the key lines must follow directly to belong
  // to that table. The decoder help below works the same way.
  text += kLocomotiveHelp;
  text += SelectionText(desk_keys::kLocomotives, tables.locoKeys);
  text += kDecoderHelp;
  text += SelectionText(desk_keys::kDecoders, tables.decoderAddresses);
  return text;
}
