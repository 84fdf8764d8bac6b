// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/desk_probe.h"
#include "core/settings.h"
#include "desk/desk.h"
#include "link/commands.h"
#include "support/fake_platform.h"
#include "support/line_commands.h"

/// A desk on the fake platform. start() runs the start-up; the run helpers drive the main loop
/// on the virtual clock, never sleeping.
class DeskFixture : public ::testing::Test {
 protected:
  /// Creates the desk with `settings` and runs start-up steps 1 to 14.
  void start(Settings settings = Settings{});
  /// Creates the desk without running start-up.
  void create(Settings settings = Settings{});

  /// Main loop passes until no key is waiting and no event is ready. Returns the exit status if
  /// F10 or an error end ended the desk meanwhile.
  std::optional<int> runUntilIdle();
  /// Main loop (with idling) until the virtual clock has moved on by `seconds`.
  std::optional<int> runFor(double seconds);
  /// Types `keys` and runs until idle.
  std::optional<int> typeAndRun(const std::string& keys);
  /// Runs `body` inside the desk's ways out; the exit status if F10 or an error end ended it.
  std::optional<int> run(const std::function<void()>& body);
  /// Sends `command` as the desk's procedures do, inside the desk's ways out.
  std::optional<int> send(const Command& command);

  /// A mark for commandsSince: the number of writes so far.
  std::size_t commandMark() const { return fake.writes().size(); }
  /// Every command string that reached the line since `mark`, one entry per write, oldest
  /// first.
  std::vector<Bytes> commandsSince(std::size_t mark) const { return CommandsSince(fake, mark); }

  /// The 18 monitor slots of row 25 as numbers, -1 for a blank slot.
  std::vector<int> monitorSlots() const;
  /// The bytes echoed on the monitor since `mark` (a value of echoed()), oldest first; at most
  /// the last 17, since the ring holds 18 slots and one of them is always blank.
  std::vector<int> echoedSince(uint64_t mark) const;
  /// Number of bytes echoed so far.
  uint64_t echoed() const { return desk->link.bytesEchoed; }
  /// Runs `action` once, as the next echo begins: when the first cell of the command monitor
  /// (row 25) is written, before the service point that follows that byte.
  void atNextEcho(std::function<void()> action);

  /// Text of row `row`, columns first..last, as UTF-8 glyphs.
  std::string text(int row, int first, int last) const;
  int code(int row, int column) const { return desk->console.cell(row, column).code; }

  /// Runs an action on the first write to the monitor row; first, so that it outlives the desk.
  class EchoWatch : public ConsoleObserver {
   public:
    std::function<void()> action;
    void cellWritten(int row, int column) override;
    void scrolled() override {}
  };
  EchoWatch echoWatch_;

  FakePlatform fake;
  std::unique_ptr<Desk> desk;
};

/// Settings with the interface switch on (the fake stands in for the serial device).
Settings WithInterface(bool monitor = true);
