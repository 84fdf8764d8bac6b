// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "sim/interface_state.h"
#include "station/tables.h"

namespace sim {

/// What an element's state cells show.
struct ElementView {
  enum class Shown {
    kBlank,  ///< nothing received yet fixes a state, as on the desk at start-up
    kState,  ///< `state`, in the state codes of the desk's element actions
    kFault,  ///< a position that no state of the element gives
  };
  Shown shown = Shown::kBlank;
  int16_t state = 0;
  bool operator==(const ElementView&) const = default;
};

/// The station's elements as the positions that arrive put them, in the order they arrive: the
/// desk draws what it sent, this knows what the interface received. The element tables are the
/// desk's own, one per control area, from the built-in station or a layout file.
class StationState {
 public:
  using Elements = decltype(Tables::elements);

  /// A station of one area.
  explicit StationState(const Tables& tables);
  /// A station of `areas.size()` areas, one element table each.
  explicit StationState(std::vector<Elements> areas);

  /// A solenoid command for `accessory` to `position` ('R' or 'G'); returns a warning for each
  /// element it leaves in a position that none of its states gives.
  std::vector<Warning> take(int accessory, char position);

  ElementView view(int key, size_t area = 0) const;
  /// The lowest key of an element that switches `accessory` in the first area that has one;
  /// nothing when none does.
  std::optional<int> elementOf(int accessory) const;
  /// The area (from 0) of elementOf's element.
  std::optional<size_t> areaOf(int accessory) const;
  /// True when the element on `key` of area `area` switches `accessory`.
  bool switches(int key, int accessory, size_t area = 0) const;
  /// The last position of every accessory that no element switches, by address.
  const std::map<int, char>& strayAccessories() const { return stray_; }
  const ElementEntry& element(int key, size_t area = 0) const {
    return areas_.at(area).elements.at(static_cast<size_t>(key));
  }
  size_t areaCount() const { return areas_.size(); }
  /// The area of the element last switched: the one shown in the simulator's view, the first
  /// one until an accessory of an element has been switched. An accessory of elements in
  /// several areas keeps the area in view when it has one of them.
  size_t lastSwitchedArea() const { return lastSwitched_; }

 private:
  struct Positions {
    char first = '\0';  ///< '\0' until a command arrives
    char second = '\0';
    /// The two-address signal's second lamp: on with G to the second address, out with R to
    /// the first (which is how its clear state with one lamp puts it out).
    bool secondLamp = false;
  };
  struct Area {
    Elements elements{};
    std::array<Positions, std::tuple_size_v<Elements>> positions{};
  };
  static ElementView ViewOf(int16_t type, const Positions& positions);
  Warning impossible(int key, size_t area) const;

  std::vector<Area> areas_;
  std::map<int, char> stray_;
  size_t lastSwitched_ = 0;
};

}  // namespace sim
