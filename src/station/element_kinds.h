// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Every kind of panel element, one row each: its type code in the element table, its name and
// description in the layout file, how many accessories it switches and whether they must be
// two, whether keying it clears the route highlight, how it is drawn, what a key press does,
// its states with what each draws and sends, and how the simulator reads its accessories back.
// A new kind is a new row of kElementKinds plus its symbol (in builtin_tables.cc, numbered in
// `symbol` below).

/// The route key's type code, which the desk's route keys and the layout file's routes look
/// for; every other kind's code stands in its row alone.
namespace element_type {
inline constexpr int16_t kRouteKey = 8;
}  // namespace element_type

/// The numbers of the built-in symbols (builtin_tables.cc).
namespace symbol {
inline constexpr int kStationBuilding = 1;
inline constexpr int kTurnoutDown = 2;
inline constexpr int kTurnoutUp = 3;
inline constexpr int kSignal = 4;
inline constexpr int kThreeWay = 5;
inline constexpr int kRouteKey = 6;
inline constexpr int kTrackPiece = 7;
inline constexpr int kUpperCurve = 8;
inline constexpr int kLowerCurve = 9;
inline constexpr int kTrackEnd = 10;
inline constexpr int kTurnoutUpFromLeft = 11;
inline constexpr int kTurnoutDownFromRight = 12;
inline constexpr int kThreeWayFromLeft = 13;
}  // namespace symbol

/// A kind's symbol and where its key digit goes, relative to the symbol's origin.
struct ElementLook {
  int symbol = 0;  ///< 0: nothing is drawn
  int digitRow = 0;
  int digitColumn = 0;
  bool digitLineEnd = false;
};

/// One state cell of an element symbol, relative to the element's origin; row 0 marks an
/// unused entry.
struct StateCell {
  int8_t row = 0;
  int8_t column = 0;
  uint8_t code = 0;
};

/// Which of the element's two accessory addresses a command goes to.
enum class Drive : uint8_t { kFirst, kSecond };

/// One solenoid command of an element action; letter '\0' marks an unused entry.
struct SolenoidCommand {
  Drive drive = Drive::kFirst;
  char letter = '\0';
};

/// One state of a kind, in the order of the state codes: its name in the layout file, then what
/// its action draws and sends, both in the order listed. An empty name marks an unused entry.
struct KindState {
  std::string_view name;
  std::array<StateCell, 3> cells;
  std::array<SolenoidCommand, 2> commands;
};

/// What a kind's digit key does.
enum class KeyAction : uint8_t {
  kNextState,  ///< steps the element to its next state and carries that state out
  kSetRoute,   ///< sets the route of key − 6; the key's own state is not touched
};

/// How the simulator reads an element from what its accessories received last: the first
/// reading that matches tells. A drive's pattern is 'R', 'G', '-' (nothing received yet) or
/// '*' (any); a first pattern of '\0' marks an unused entry.
struct PositionReading {
  enum class Lamp : uint8_t { kAny, kLit, kOut };
  enum class Shows : uint8_t { kBlank, kState, kFault };

  char first = '\0';
  char second = '*';
  /// The two-address signal's second lamp: lit by G to the second address, put out by R to the
  /// first (which is how its clear state with one lamp puts it out).
  Lamp secondLamp = Lamp::kAny;
  Shows shows = Shows::kBlank;
  int16_t state = 0;           ///< for kState
  std::string_view note = {};  ///< for kFault: appended to the warning's detail

  constexpr bool matches(char firstPosition, char secondPosition, bool lampLit) const {
    const auto fits = [](char pattern, char position) {
      return pattern == '*' || (pattern == '-' ? position == '\0' : pattern == position);
    };
    return fits(first, firstPosition) && fits(second, secondPosition) &&
           (secondLamp == Lamp::kAny || (secondLamp == Lamp::kLit) == lampLit);
  }

  constexpr bool operator==(const PositionReading&) const = default;
};

/// Room for the states and readings of the kinds that have the most.
inline constexpr size_t kMostKindStates = 4;
inline constexpr size_t kMostPositionReadings = 6;

using PositionReadings = std::array<PositionReading, kMostPositionReadings>;

struct ElementKind {
  int16_t type = 0;
  std::string_view name;  ///< in the layout file
  /// What the element is, in a few words: the layout file's help and the manual page list it
  /// after the name.
  std::string_view description;
  /// Accessories switched: 0 for the route key, 2 for the kinds with a `second-address`.
  int addressCount = 0;
  /// Why the two addresses must be two accessories, as it completes "a three-way …"; empty
  /// where both on one accessory is sound, which a layout file is only told in a note.
  std::string_view twoAccessoriesReason;
  /// Keying it, or setting it by a route step, redraws the route keys first: a thrown turnout
  /// may break the route last set, so its highlight goes at once.
  bool clearsRouteHighlight = false;
  ElementLook look;
  KeyAction action = KeyAction::kNextState;
  /// Used from the first entry on; none for the route key, which has no state. A key press
  /// steps to the next state, and to 0 after the last.
  std::array<KindState, kMostKindStates> stateEntries{};
  PositionReadings readingEntries{};

  constexpr std::span<const KindState> states() const {
    size_t count = 0;
    while (count < stateEntries.size() && !stateEntries[count].name.empty()) ++count;
    return {stateEntries.data(), count};
  }

  constexpr std::span<const PositionReading> readings() const {
    size_t count = 0;
    while (count < readingEntries.size() && readingEntries[count].first != '\0') ++count;
    return {readingEntries.data(), count};
  }

  // A loop, not a transform view: clang 14, which builds the fuzzers, cannot take the standard
  // library's views over a span.
  std::vector<std::string_view> stateNames() const {
    std::vector<std::string_view> names;
    for (const KindState& state : states()) names.push_back(state.name);
    return names;
  }
};

namespace element_looks {

constexpr uint8_t kBlank = 32;
constexpr uint8_t kVertical = 186;    // ║ the branch track
constexpr uint8_t kHorizontal = 205;  // ═ the straight track
constexpr uint8_t kLampGreen = 'G';
constexpr uint8_t kLampRed = 'R';

constexpr SolenoidCommand kFirstR{Drive::kFirst, 'R'};
constexpr SolenoidCommand kFirstG{Drive::kFirst, 'G'};
constexpr SolenoidCommand kSecondR{Drive::kSecond, 'R'};
constexpr SolenoidCommand kSecondG{Drive::kSecond, 'G'};

/// Every digit but the route key's sits in the symbol's bottom-left cell.
constexpr ElementLook BottomLeftDigit(int symbolNumber) {
  return {symbolNumber, 3, 1, false};
}
/// The route key's digit sits in the gap of its track.
inline constexpr ElementLook kRouteKeyLook{symbol::kRouteKey, 1, 2, true};

using Lamp = PositionReading::Lamp;
using Shows = PositionReading::Shows;

// The readings that several kinds share.

/// Turnouts and signals of two states: R puts them in state 1 (diverging, stop), G in state 0.
inline constexpr PositionReadings kOneDriveReadings = {{
    {'-', '*', Lamp::kAny, Shows::kBlank},
    {'R', '*', Lamp::kAny, Shows::kState, 1},
    {'*', '*', Lamp::kAny, Shows::kState, 0},
}};
inline constexpr PositionReadings kThreeWayReadings = {{
    {'-', '*', Lamp::kAny, Shows::kBlank},     // one drive not received yet
    {'*', '-', Lamp::kAny, Shows::kBlank},     // the other one not received yet
    {'R', 'R', Lamp::kAny, Shows::kFault},     // both branches at once
    {'R', '*', Lamp::kAny, Shows::kState, 0},  // upper
    {'*', 'R', Lamp::kAny, Shows::kState, 2},  // lower
    {'*', '*', Lamp::kAny, Shows::kState, 1},  // straight
}};

inline constexpr std::string_view kThreeWayReason =
    "turnout sets its three ways on two accessories";

}  // namespace element_looks

// State cells are (row, column) from the element's origin: the gaps the symbols leave open, the
// track beyond a turnout junction, the branch above or below it, the two-cell signal window and
// the three legs of the three-way junction.
//
// clang-format off
inline constexpr auto kElementKinds = [] {
  using namespace element_looks;
  return std::to_array<ElementKind>({
    {.type = 2, .name = "turnout-down",
     .description = "turnout, points on the left, branch leaving downwards",
     .addressCount = 1, .twoAccessoriesReason = {}, .clearsRouteHighlight = true,
     .look = BottomLeftDigit(symbol::kTurnoutDown), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"straight",  {{{2, 5, kHorizontal}, {3, 3, kBlank}}},    {kFirstG}},
       {"diverging", {{{2, 5, kBlank},      {3, 3, kVertical}}}, {kFirstR}},
     }},
     .readingEntries = kOneDriveReadings},
    {.type = 3, .name = "turnout-up",
     .description = "turnout, points on the right, branch leaving upwards",
     .addressCount = 1, .twoAccessoriesReason = {}, .clearsRouteHighlight = true,
     .look = BottomLeftDigit(symbol::kTurnoutUp), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"straight",  {{{2, 1, kHorizontal}, {1, 3, kBlank}}},    {kFirstG}},
       {"diverging", {{{2, 1, kBlank},      {1, 3, kVertical}}}, {kFirstR}},
     }},
     .readingEntries = kOneDriveReadings},
    // The mirrored hands came later, so their codes follow the first seven kinds'; their
    // points are on the other side, so the straight track's gap is too.
    {.type = 9, .name = "turnout-up-from-left",
     .description = "turnout, points on the left, branch leaving upwards",
     .addressCount = 1, .twoAccessoriesReason = {}, .clearsRouteHighlight = true,
     .look = BottomLeftDigit(symbol::kTurnoutUpFromLeft), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"straight",  {{{2, 5, kHorizontal}, {1, 3, kBlank}}},    {kFirstG}},
       {"diverging", {{{2, 5, kBlank},      {1, 3, kVertical}}}, {kFirstR}},
     }},
     .readingEntries = kOneDriveReadings},
    {.type = 10, .name = "turnout-down-from-right",
     .description = "turnout, points on the right, branch leaving downwards",
     .addressCount = 1, .twoAccessoriesReason = {}, .clearsRouteHighlight = true,
     .look = BottomLeftDigit(symbol::kTurnoutDownFromRight), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"straight",  {{{2, 1, kHorizontal}, {3, 3, kBlank}}},    {kFirstG}},
       {"diverging", {{{2, 1, kBlank},      {3, 3, kVertical}}}, {kFirstR}},
     }},
     .readingEntries = kOneDriveReadings},
    // The window shows the lamps: a second green only on the signal with two green lamps.
    {.type = 4, .name = "signal",
     .description = "signal with one green lamp",
     .addressCount = 1, .twoAccessoriesReason = {}, .clearsRouteHighlight = false,
     .look = BottomLeftDigit(symbol::kSignal), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"clear", {{{2, 3, kLampGreen}, {2, 4, kBlank}}}, {kFirstG}},
       {"stop",  {{{2, 3, kLampRed},   {2, 4, kBlank}}}, {kFirstR}},
     }},
     .readingEntries = kOneDriveReadings},
    {.type = 5, .name = "signal-two-green",
     .description = "signal with two green lamps",
     .addressCount = 1, .twoAccessoriesReason = {}, .clearsRouteHighlight = false,
     .look = BottomLeftDigit(symbol::kSignal), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"clear", {{{2, 3, kLampGreen}, {2, 4, kLampGreen}}}, {kFirstG}},
       {"stop",  {{{2, 3, kLampRed},   {2, 4, kBlank}}},     {kFirstR}},
     }},
     .readingEntries = kOneDriveReadings},
    // The second address is only ever switched to "G"; clear with one lamp sends "R" then "G"
    // to the first address. So an R on the second address, or its lamp beside a stop, is a
    // position the signal has no state for.
    {.type = 6, .name = "signal-two-address",
     .description = "signal on two accessories",
     .addressCount = 2, .twoAccessoriesReason = {}, .clearsRouteHighlight = false,
     .look = BottomLeftDigit(symbol::kSignal), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"clear",             {{{2, 3, kLampGreen}, {2, 4, kBlank}}},     {kFirstR, kFirstG}},
       {"stop",              {{{2, 3, kLampRed},   {2, 4, kBlank}}},     {kFirstR}},
       {"clear-second-lamp", {{{2, 3, kLampGreen}, {2, 4, kLampGreen}}}, {kFirstG, kSecondG}},
     }},
     .readingEntries = {{
       {'*', 'R', Lamp::kAny, Shows::kFault},
       {'-', '*', Lamp::kAny, Shows::kBlank},
       {'R', '*', Lamp::kLit, Shows::kFault, 0, " (second lamp lit at stop)"},
       {'R', '*', Lamp::kAny, Shows::kState, 1},
       {'*', '*', Lamp::kLit, Shows::kState, 2},
       {'*', '*', Lamp::kAny, Shows::kState, 0},
     }}},
    // The drive that goes to "G" is always commanded before the one that goes to "R".
    {.type = 7, .name = "three-way",
     .description = "three-way turnout on two accessories, points on the right",
     .addressCount = 2, .twoAccessoriesReason = kThreeWayReason, .clearsRouteHighlight = false,
     .look = BottomLeftDigit(symbol::kThreeWay), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"upper",    {{{1, 3, kVertical}, {2, 1, kBlank},      {3, 3, kBlank}}},    {kSecondG, kFirstR}},
       {"straight", {{{1, 3, kBlank},    {2, 1, kHorizontal}, {3, 3, kBlank}}},    {kSecondG, kFirstG}},
       {"lower",    {{{1, 3, kBlank},    {2, 1, kBlank},      {3, 3, kVertical}}}, {kFirstG, kSecondR}},
     }},
     .readingEntries = kThreeWayReadings},
    {.type = 11, .name = "three-way-from-left",
     .description = "three-way turnout on two accessories, points on the left",
     .addressCount = 2, .twoAccessoriesReason = kThreeWayReason, .clearsRouteHighlight = false,
     .look = BottomLeftDigit(symbol::kThreeWayFromLeft), .action = KeyAction::kNextState,
     .stateEntries = {{
       {"upper",    {{{1, 3, kVertical}, {2, 5, kBlank},      {3, 3, kBlank}}},    {kSecondG, kFirstR}},
       {"straight", {{{1, 3, kBlank},    {2, 5, kHorizontal}, {3, 3, kBlank}}},    {kSecondG, kFirstG}},
       {"lower",    {{{1, 3, kBlank},    {2, 5, kBlank},      {3, 3, kVertical}}}, {kFirstG, kSecondR}},
     }},
     .readingEntries = kThreeWayReadings},
    {.type = element_type::kRouteKey, .name = "route",
     .description = "route key, on any digit key: sets the [[route]] of its key",
     .addressCount = 0, .twoAccessoriesReason = {}, .clearsRouteHighlight = false,
     .look = kRouteKeyLook, .action = KeyAction::kSetRoute,
     .stateEntries = {}, .readingEntries = {}},
  });
}();
// clang-format on

/// The kind of element type `type`, or nullptr for a type no element has.
constexpr const ElementKind* KindOfType(int16_t type) {
  for (const ElementKind& kind : kElementKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

constexpr const ElementKind* KindNamed(std::string_view name) {
  for (const ElementKind& kind : kElementKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

// These two compare no pointers, so that the build's checks of the built-in tables can use
// them in every build (a sanitizer build does not take a pointer comparison as constant).

/// True when some kind has type code `type`.
constexpr bool IsElementType(int16_t type) {
  for (const ElementKind& kind : kElementKinds) {
    if (kind.type == type) return true;
  }
  return false;
}

/// Only the kinds on two accessories switch a second address.
constexpr bool HasSecondAddress(int16_t type) {
  for (const ElementKind& kind : kElementKinds) {
    if (kind.type == type) return kind.addressCount == 2;
  }
  return false;
}

/// True for a kind whose second address must name another accessory than its first.
constexpr bool AddressesMustDiffer(const ElementKind& kind) {
  return !kind.twoAccessoriesReason.empty();
}

/// The state `code` of `kind`; nullptr for a code the kind does not have.
constexpr const KindState* StateOf(const ElementKind& kind, int16_t code) {
  const std::span<const KindState> states = kind.states();
  if (code < 0 || static_cast<size_t>(code) >= states.size()) return nullptr;
  return &states[static_cast<size_t>(code)];
}

/// The state code of `state` for `kind`, or nothing when the kind has no such state.
constexpr std::optional<int16_t> StateCode(const ElementKind& kind, std::string_view state) {
  const std::span<const KindState> states = kind.states();
  for (size_t code = 0; code < states.size(); ++code) {
    if (states[code].name == state) return static_cast<int16_t>(code);
  }
  return std::nullopt;
}
