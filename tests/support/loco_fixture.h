// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "support/desk_fixture.h"

/// A desk fixture with helpers for the locomotive panel, the speed commands on the line and
/// actions at chosen service points.
class LocoFixture : public DeskFixture {
 protected:
  /// Start-up, with the interface switch on so that the line can be read.
  void startDesk(Settings settings = WithInterface());
  /// A desk without start-up (no event is on) whose records 1 to 80 hold the default record.
  void createWithDefaults();

  LocoRecord& record(int address) { return desk->loco.records[address]; }
  LocoRecord& selected() { return record(desk->loco.selected); }

  /// Codes of dial positions 1 to 14.
  std::vector<int> dial() const;
  /// The dial as it shows `step`: positions 1 to `step` dark, the others light.
  static std::vector<int> dialShowing(int step);
  int lightIndicator() const { return code(15, 77); }

  /// Runs `action` once, at the first service point from the next one on where `condition`
  /// holds; the action runs before the events of that service point are detected.
  void whenFirst(std::function<bool()> condition, std::function<void()> action);
  /// Calls `observe` at every service point from the next one on, until stopObserving().
  void atEveryServicePoint(std::function<void()> observe);
  void stopObserving() { ++observers_; }

  /// The clock's next time-of-day reading is exactly `seconds` (each reading moves the fake
  /// clock on a little).
  void nextReadingAt(double seconds);

 private:
  void observeFrom(int generation, std::function<void()> observe);
  int observers_ = 0;
};
