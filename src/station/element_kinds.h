// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Every kind of panel element, one row each: its type code in the element table, its name in
// the layout file, its states, how many accessories it switches, how it is drawn, what a key
// press does and sends, and how the simulator reads its accessories back. A new kind is a new
// row of kElementKinds plus its looks (symbol, state cells, position readings) above it.

/// The type codes of the element table's `elementType` column.
namespace element_type {
inline constexpr int16_t kTurnoutDown = 2;
inline constexpr int16_t kTurnoutUp = 3;
inline constexpr int16_t kSignalOneGreen = 4;
inline constexpr int16_t kSignalTwoGreen = 5;
inline constexpr int16_t kTwoAddressSignal = 6;
inline constexpr int16_t kThreeWayTurnout = 7;
inline constexpr int16_t kRouteKey = 8;
// The other hands came later; their codes follow, so that the first seven keep theirs.
inline constexpr int16_t kTurnoutUpFromLeft = 9;
inline constexpr int16_t kTurnoutDownFromRight = 10;
inline constexpr int16_t kThreeWayFromLeft = 11;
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
/// its action draws and sends, both in the order listed.
struct KindState {
  std::string_view name;
  std::array<StateCell, 3> cells;
  std::array<SolenoidCommand, 2> commands;
};

/// The desk's procedure behind a kind's digit key.
enum class KeyAction : uint8_t {
  kApplyTurnout,  ///< also clears the route highlight: a thrown turnout may break the route
  kApplySignal,
  kApplyTwoAddressSignal,
  kApplyThreeWayTurnout,
  kSetRoute,  ///< the route of key − 6; the key's own state is not touched
};

/// How the simulator reads an element from what its accessories received last: the first
/// reading that matches tells. A drive's pattern is 'R', 'G', '-' (nothing received yet) or
/// '*' (any).
struct PositionReading {
  enum class Lamp : uint8_t { kAny, kLit, kOut };
  enum class Shows : uint8_t { kBlank, kState, kFault };

  char first = '*';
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
};

struct ElementKind {
  int16_t type;
  std::string_view name;  ///< in the layout file
  /// Accessories switched: 0 for the route key, 2 for the kinds with a `second-address`.
  int addressCount;
  ElementLook look;
  KeyAction action;
  /// Empty for the route key, which has no state. A key press steps to the next state, and to
  /// 0 after the last.
  std::span<const KindState> states;
  std::span<const PositionReading> readings;

  // A loop, not a transform view: clang 14, which builds the fuzzers, cannot take the standard
  // library's views over a span.
  std::vector<std::string_view> stateNames() const {
    std::vector<std::string_view> names;
    for (const KindState& state : states) names.push_back(state.name);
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

// State cells are (row, column) from the element's origin: the gaps the symbols leave open, the
// track beyond a turnout junction, the branch above or below it, the two-cell signal window and
// the three legs of the three-way junction.

inline constexpr KindState kTurnoutDownStates[] = {
    {"straight", {{{2, 5, kHorizontal}, {3, 3, kBlank}}}, {kFirstG}},
    {"diverging", {{{2, 5, kBlank}, {3, 3, kVertical}}}, {kFirstR}},
};
inline constexpr KindState kTurnoutUpStates[] = {
    {"straight", {{{2, 1, kHorizontal}, {1, 3, kBlank}}}, {kFirstG}},
    {"diverging", {{{2, 1, kBlank}, {1, 3, kVertical}}}, {kFirstR}},
};
// The mirrored hands: the points on the other side, so the straight track's gap is too.
inline constexpr KindState kTurnoutUpFromLeftStates[] = {
    {"straight", {{{2, 5, kHorizontal}, {1, 3, kBlank}}}, {kFirstG}},
    {"diverging", {{{2, 5, kBlank}, {1, 3, kVertical}}}, {kFirstR}},
};
inline constexpr KindState kTurnoutDownFromRightStates[] = {
    {"straight", {{{2, 1, kHorizontal}, {3, 3, kBlank}}}, {kFirstG}},
    {"diverging", {{{2, 1, kBlank}, {3, 3, kVertical}}}, {kFirstR}},
};
// The window shows the lamps: a second green only on the signal with two green lamps.
inline constexpr KindState kSignalOneGreenStates[] = {
    {"clear", {{{2, 3, kLampGreen}, {2, 4, kBlank}}}, {kFirstG}},
    {"stop", {{{2, 3, kLampRed}, {2, 4, kBlank}}}, {kFirstR}},
};
inline constexpr KindState kSignalTwoGreenStates[] = {
    {"clear", {{{2, 3, kLampGreen}, {2, 4, kLampGreen}}}, {kFirstG}},
    {"stop", {{{2, 3, kLampRed}, {2, 4, kBlank}}}, {kFirstR}},
};
// The second address is only ever switched to "G"; clear with one lamp sends "R" then "G" to
// the first address.
inline constexpr KindState kTwoAddressSignalStates[] = {
    {"clear", {{{2, 3, kLampGreen}, {2, 4, kBlank}}}, {kFirstR, kFirstG}},
    {"stop", {{{2, 3, kLampRed}, {2, 4, kBlank}}}, {kFirstR}},
    {"clear-second-lamp", {{{2, 3, kLampGreen}, {2, 4, kLampGreen}}}, {kFirstG, kSecondG}},
};
// The drive that goes to "G" is always commanded before the one that goes to "R".
inline constexpr KindState kThreeWayStates[] = {
    {"upper", {{{1, 3, kVertical}, {2, 1, kBlank}, {3, 3, kBlank}}}, {kSecondG, kFirstR}},
    {"straight", {{{1, 3, kBlank}, {2, 1, kHorizontal}, {3, 3, kBlank}}}, {kSecondG, kFirstG}},
    {"lower", {{{1, 3, kBlank}, {2, 1, kBlank}, {3, 3, kVertical}}}, {kFirstG, kSecondR}},
};

inline constexpr KindState kThreeWayFromLeftStates[] = {
    {"upper", {{{1, 3, kVertical}, {2, 5, kBlank}, {3, 3, kBlank}}}, {kSecondG, kFirstR}},
    {"straight", {{{1, 3, kBlank}, {2, 5, kHorizontal}, {3, 3, kBlank}}}, {kSecondG, kFirstG}},
    {"lower", {{{1, 3, kBlank}, {2, 5, kBlank}, {3, 3, kVertical}}}, {kFirstG, kSecondR}},
};

using Lamp = PositionReading::Lamp;
using Shows = PositionReading::Shows;

/// Turnouts and signals of two states: R puts them in state 1 (diverging, stop), G in state 0.
inline constexpr PositionReading kOneDriveReadings[] = {
    {'-', '*', Lamp::kAny, Shows::kBlank},
    {'R', '*', Lamp::kAny, Shows::kState, 1},
    {'*', '*', Lamp::kAny, Shows::kState, 0},
};
// Its second address is only ever switched to G: its R, or its lamp beside a stop, is a
// position the signal has no state for.
inline constexpr PositionReading kTwoAddressSignalReadings[] = {
    {'*', 'R', Lamp::kAny, Shows::kFault},
    {'-', '*', Lamp::kAny, Shows::kBlank},
    {'R', '*', Lamp::kLit, Shows::kFault, 0, " (second lamp lit at stop)"},
    {'R', '*', Lamp::kAny, Shows::kState, 1},
    {'*', '*', Lamp::kLit, Shows::kState, 2},
    {'*', '*', Lamp::kAny, Shows::kState, 0},
};
inline constexpr PositionReading kThreeWayReadings[] = {
    {'-', '*', Lamp::kAny, Shows::kBlank},     // one drive not received yet
    {'*', '-', Lamp::kAny, Shows::kBlank},     // the other one not received yet
    {'R', 'R', Lamp::kAny, Shows::kFault},     // both branches at once
    {'R', '*', Lamp::kAny, Shows::kState, 0},  // upper
    {'*', 'R', Lamp::kAny, Shows::kState, 2},  // lower
    {'*', '*', Lamp::kAny, Shows::kState, 1},  // straight
};

}  // namespace element_looks

inline constexpr std::array<ElementKind, 10> kElementKinds = {{
    {element_type::kTurnoutDown, "turnout-down", 1,
     element_looks::BottomLeftDigit(symbol::kTurnoutDown), KeyAction::kApplyTurnout,
     element_looks::kTurnoutDownStates, element_looks::kOneDriveReadings},
    {element_type::kTurnoutUp, "turnout-up", 1, element_looks::BottomLeftDigit(symbol::kTurnoutUp),
     KeyAction::kApplyTurnout, element_looks::kTurnoutUpStates, element_looks::kOneDriveReadings},
    {element_type::kTurnoutUpFromLeft, "turnout-up-from-left", 1,
     element_looks::BottomLeftDigit(symbol::kTurnoutUpFromLeft), KeyAction::kApplyTurnout,
     element_looks::kTurnoutUpFromLeftStates, element_looks::kOneDriveReadings},
    {element_type::kTurnoutDownFromRight, "turnout-down-from-right", 1,
     element_looks::BottomLeftDigit(symbol::kTurnoutDownFromRight), KeyAction::kApplyTurnout,
     element_looks::kTurnoutDownFromRightStates, element_looks::kOneDriveReadings},
    {element_type::kSignalOneGreen, "signal", 1, element_looks::BottomLeftDigit(symbol::kSignal),
     KeyAction::kApplySignal, element_looks::kSignalOneGreenStates,
     element_looks::kOneDriveReadings},
    {element_type::kSignalTwoGreen, "signal-two-green", 1,
     element_looks::BottomLeftDigit(symbol::kSignal), KeyAction::kApplySignal,
     element_looks::kSignalTwoGreenStates, element_looks::kOneDriveReadings},
    {element_type::kTwoAddressSignal, "signal-two-address", 2,
     element_looks::BottomLeftDigit(symbol::kSignal), KeyAction::kApplyTwoAddressSignal,
     element_looks::kTwoAddressSignalStates, element_looks::kTwoAddressSignalReadings},
    {element_type::kThreeWayTurnout, "three-way", 2,
     element_looks::BottomLeftDigit(symbol::kThreeWay), KeyAction::kApplyThreeWayTurnout,
     element_looks::kThreeWayStates, element_looks::kThreeWayReadings},
    {element_type::kThreeWayFromLeft, "three-way-from-left", 2,
     element_looks::BottomLeftDigit(symbol::kThreeWayFromLeft), KeyAction::kApplyThreeWayTurnout,
     element_looks::kThreeWayFromLeftStates, element_looks::kThreeWayReadings},
    {element_type::kRouteKey,
     "route",
     0,
     element_looks::kRouteKeyLook,
     KeyAction::kSetRoute,
     {},
     {}},
}};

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

/// The state `code` of `kind`; nullptr for a code the kind does not have.
constexpr const KindState* StateOf(const ElementKind& kind, int16_t code) {
  if (code < 0 || static_cast<size_t>(code) >= kind.states.size()) return nullptr;
  return &kind.states[static_cast<size_t>(code)];
}

/// The state code of `state` for `kind`, or nothing when the kind has no such state.
constexpr std::optional<int16_t> StateCode(const ElementKind& kind, std::string_view state) {
  for (size_t code = 0; code < kind.states.size(); ++code) {
    if (kind.states[code].name == state) return static_cast<int16_t>(code);
  }
  return std::nullopt;
}
