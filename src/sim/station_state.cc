// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/station_state.h"

#include <string>

#include "layout/element_action_cases.h"

namespace sim {

namespace {

using Shown = ElementView::Shown;

// Follows solenoid commands and derives from them what each element shows. take() records a
// position on every element that switches the accessory, and files it as stray if there is none.
// ViewOf then works out the state from the recorded letters and the second lamp alone, so nothing
// derived is stored that could go stale. An element left in a fault is reported through
// impossible().
constexpr ElementView kBlank{Shown::kBlank, 0};
constexpr ElementView kFault{Shown::kFault, 0};

constexpr ElementView State(int16_t state) {
  return {Shown::kState, state};
}

// The state codes of the desk's element actions.
namespace turnout {
constexpr int16_t kStraight = 0;
constexpr int16_t kDiverging = 1;
}  // namespace turnout
namespace signal {
constexpr int16_t kClear = 0;
constexpr int16_t kStop = 1;
constexpr int16_t kClearSecondLamp = 2;
}  // namespace signal
namespace three_way {
constexpr int16_t kUpper = 0;
constexpr int16_t kStraight = 1;
constexpr int16_t kLower = 2;
}  // namespace three_way

/// Turnouts and signals; route keys and keys without an element switch nothing.
bool SwitchesAccessories(int16_t type) {
  return FindActionCase(type, 0) != nullptr;
}

}  // namespace

// The element table is copied, so later changes to the caller's tables have no effect here.
StationState::StationState(const Tables& tables) : elements_(tables.elements) {}

bool StationState::switches(int key, int accessory) const {
  const ElementEntry& entry = element(key);
  // The type is checked first, so an address stored with a route key or an empty key does not
  // count.
  if (!SwitchesAccessories(entry.elementType)) return false;
  return entry.firstAddress == accessory ||
         (HasSecondAddress(entry.elementType) && entry.secondAddress == accessory);
}

std::optional<int> StationState::elementOf(int accessory) const {
  for (int key = 0; key < static_cast<int>(elements_.size()); ++key) {
    if (switches(key, accessory)) return key;
  }
  return std::nullopt;
}

std::vector<Warning> StationState::take(int accessory, char position) {
  std::vector<Warning> warnings;
  bool known = false;
  for (int key = 0; key < static_cast<int>(elements_.size()); ++key) {
    if (!switches(key, accessory)) continue;
    known = true;
    const ElementEntry& entry = element(key);
    Positions& p = positions_[static_cast<size_t>(key)];
    // An element on one address twice (a layout file may do that) takes it on both drives.
    if (entry.firstAddress == accessory) {
      p.first = position;
      // The lamp needs its own flag because p.second keeps its G. After G on both addresses, R to
      // the first gives stop, and a following G gives clear with one lamp, not two.
      if (position == 'R') p.secondLamp = false;
    }
    if (HasSecondAddress(entry.elementType) && entry.secondAddress == accessory) {
      p.second = position;
      p.secondLamp = position == 'G';
    }
    // Checked after both drives are updated. An element that stays in a fault is reported again
    // with each command it takes.
    if (view(key).shown == Shown::kFault) warnings.push_back(impossible(key));
  }
  if (!known) stray_[accessory] = position;
  return warnings;
}

ElementView StationState::view(int key) const {
  return ViewOf(element(key).elementType, positions_.at(static_cast<size_t>(key)));
}

ElementView StationState::ViewOf(int16_t type, const Positions& p) {
  switch (type) {
    case element_type::kTurnoutDown:
    case element_type::kTurnoutUp:
      if (p.first == '\0') return kBlank;
      return State(p.first == 'R' ? turnout::kDiverging : turnout::kStraight);
    case element_type::kSignalOneGreen:
    case element_type::kSignalTwoGreen:
      if (p.first == '\0') return kBlank;
      return State(p.first == 'R' ? signal::kStop : signal::kClear);
    case element_type::kTwoAddressSignal:
      // The second address is only ever switched to G: its R, or its lamp beside a stop, is
      // a position the signal has no state for.
      if (p.second == 'R') return kFault;
      // This follows the check for R on the second address, so that R is a fault even before the
      // first address has received anything, while a G there alone still shows blank.
      if (p.first == '\0') return kBlank;
      if (p.first == 'R') return p.secondLamp ? kFault : State(signal::kStop);
      return State(p.secondLamp ? signal::kClearSecondLamp : signal::kClear);
    case element_type::kThreeWayTurnout:
      // Both drives must be known. Then R and G give upper, G and R lower, G and G straight, and R
      // and R a fault.
      if (p.first == '\0' || p.second == '\0') return kBlank;
      if (p.first == 'R') return p.second == 'R' ? kFault : State(three_way::kUpper);
      return State(p.second == 'R' ? three_way::kLower : three_way::kStraight);
    default:
      return kBlank;
  }
}

Warning StationState::impossible(int key) const {
  const ElementEntry& entry = element(key);
  const Positions& p = positions_.at(static_cast<size_t>(key));
  const auto position = [](char letter) {
    return letter == '\0' ? std::string("-") : std::string(1, letter);
  };
  std::string detail = "element " + std::to_string(key) + ": accessory " +
                       std::to_string(entry.firstAddress) + " " + position(p.first);
  if (HasSecondAddress(entry.elementType)) {
    detail += ", accessory " + std::to_string(entry.secondAddress) + " " + position(p.second);
    // The letters R and G also describe a proper stop whose lamp went out, so the note is needed
    // to tell the fault apart.
    if (entry.elementType == element_type::kTwoAddressSignal && p.secondLamp && p.first == 'R') {
      detail += " (second lamp lit at stop)";
    }
  }
  return {WarningKind::kImpossiblePosition, detail};
}

}  // namespace sim
