// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/station_state.h"

#include <string>

#include "station/element_kinds.h"

namespace sim {

namespace {

/// Turnouts and signals; route keys and keys without an element switch nothing.
bool SwitchesAccessories(int16_t type) {
  // A type without a kind, or a kind with an empty state list, answers false here, so whatever
  // stands in the address fields of such an entry is not compared with a command.
  const ElementKind* kind = KindOfType(type);
  return kind != nullptr && !kind->states().empty();
}

/// The first of the kind's readings that the positions match; nullptr when none does.
const PositionReading* ReadingOf(int16_t type, char first, char second, bool secondLamp) {
  const ElementKind* kind = KindOfType(type);
  if (kind == nullptr) return nullptr;
  // The readings are tried in list order and the first match wins, so the order in the kind's list
  // decides between two that match the same positions.
  for (const PositionReading& reading : kind->readings()) {
    if (reading.matches(first, second, secondLamp)) return &reading;
  }
  return nullptr;
}

}  // namespace

StationState::StationState(const Tables& tables) : StationState(std::vector{tables.elements}) {}

StationState::StationState(std::vector<Elements> areas) {
  // The empty braces start every element of the area with both positions '\0' and the second lamp
  // out.
  for (const Elements& elements : areas) areas_.push_back({elements, {}});
}

bool StationState::switches(int key, int accessory, size_t area) const {
  // element() looks both numbers up with at(), so a key or area out of range throws
  // std::out_of_range.
  const ElementEntry& entry = element(key, area);
  if (!SwitchesAccessories(entry.elementType)) return false;
  return entry.firstAddress == accessory ||
         (HasSecondAddress(entry.elementType) && entry.secondAddress == accessory);
}

std::optional<int> StationState::elementOf(int accessory) const {
  const std::optional<size_t> area = areaOf(accessory);
  if (!area) return std::nullopt;
  // Areas and keys are both searched upwards, which makes the answer the lowest key of the first
  // area. The inner call to areaOf has already found a match there.
  for (int key = 0; key < static_cast<int>(std::tuple_size_v<Elements>); ++key) {
    if (switches(key, accessory, *area)) return key;
  }
  return std::nullopt;
}

std::optional<size_t> StationState::areaOf(int accessory) const {
  for (size_t area = 0; area < areas_.size(); ++area) {
    for (int key = 0; key < static_cast<int>(std::tuple_size_v<Elements>); ++key) {
      if (switches(key, accessory, area)) return area;
    }
  }
  return std::nullopt;
}

// Unlike elementOf, this updates each matching element in each area, because several may share an
// address. For an element on addresses 3 and 4, a G for 4 sets `second` to 'G' and lights the
// second lamp, while `first` keeps its value.
std::vector<Warning> StationState::take(int accessory, char position) {
  std::vector<Warning> warnings;
  bool inView = false;
  for (size_t area = 0; area < areas_.size(); ++area) {
    for (int key = 0; key < static_cast<int>(std::tuple_size_v<Elements>); ++key) {
      if (!switches(key, accessory, area)) continue;
      inView = inView || area == lastSwitched_;
      const ElementEntry& entry = element(key, area);
      Positions& p = areas_[area].positions[static_cast<size_t>(key)];
      // An element on one address twice (a layout file may do that) takes it on both drives.
      if (entry.firstAddress == accessory) {
        p.first = position;
        // Only R puts the lamp out; G to the first address leaves it as it was.
        if (position == 'R') p.secondLamp = false;
      }
      if (HasSecondAddress(entry.elementType) && entry.secondAddress == accessory) {
        p.second = position;
        p.secondLamp = position == 'G';
      }
      // Judged after both drives are updated, so an element with one address twice is checked
      // once, in its final position.
      if (view(key, area).shown == ElementView::Shown::kFault) {
        warnings.push_back(impossible(key, area));
      }
    }
  }
  const std::optional<size_t> area = areaOf(accessory);
  if (!area) stray_[accessory] = position;
  // The area in view changes only when none of the matches lies in it. With matches in areas 0 and
  // 2, a view of area 2 stays, while a view of area 1 moves to 0, the first that areaOf finds.
  if (area && !inView) lastSwitched_ = *area;
  return warnings;
}

ElementView StationState::view(int key, size_t area) const {
  return ViewOf(element(key, area).elementType,
                areas_.at(area).positions.at(static_cast<size_t>(key)));
}

ElementView StationState::ViewOf(int16_t type, const Positions& p) {
  using Shows = PositionReading::Shows;
  const PositionReading* reading = ReadingOf(type, p.first, p.second, p.secondLamp);
  // Positions that match no reading count as blank, not as a fault; take() therefore warns only
  // where the kind has a reading marked kFault.
  if (reading == nullptr || reading->shows == Shows::kBlank) return {};
  if (reading->shows == Shows::kFault) return {ElementView::Shown::kFault, 0};
  return {ElementView::Shown::kState, reading->state};
}

Warning StationState::impossible(int key, size_t area) const {
  const ElementEntry& entry = element(key, area);
  const Positions& p = areas_.at(area).positions.at(static_cast<size_t>(key));
  const auto position = [](char letter) {
    return letter == '\0' ? std::string("-") : std::string(1, letter);
  };
  const std::string where =
      areas_.size() > 1 ? " of area " + std::to_string(area + 1) : std::string();
  std::string detail = "element " + std::to_string(key) + where + ": accessory " +
                       std::to_string(entry.firstAddress) + " " + position(p.first);
  if (HasSecondAddress(entry.elementType)) {
    detail += ", accessory " + std::to_string(entry.secondAddress) + " " + position(p.second);
    if (const PositionReading* reading =
            ReadingOf(entry.elementType, p.first, p.second, p.secondLamp)) {
      // The note follows the position directly, so any separator has to be part of the note
      // itself.
      detail += reading->note;
    }
  }
  return {WarningKind::kImpossiblePosition, detail};
}

}  // namespace sim
