// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/errors.h"

namespace {

// Checks the command builders against the exact bytes expected, and checks that bad arguments are
// refused. This helper copies a command's bytes into ints, so that a whole command compares with a
// plain list and a failure prints numbers.
std::vector<int> Bytes(const Command& command) {
  return {command.view().begin(), command.view().end()};
}

TEST(CommandsTest, BuildTheBytesOfEveryCommand) {
  struct Case {
    const char* what;
    Command command;
    std::vector<int> bytes;
  };
  // Position names are accepted in either case for "r" and "aus" here. "Aus" gives the single byte
  // 32 whatever the address, even 0.
  const Case cases[] = {
      {"GO", GoCommand(), {96, 96}},
      {"STOP", StopCommand(), {97, 97}},
      {"step 7 light on", SpeedCommand(5, 7, true), {23, 5}},
      {"step 7 light off", SpeedCommand(5, 7, false), {7, 5}},
      {"direction change, light on", SpeedCommand(80, 15, true), {31, 80}},
      {"stop", SpeedCommand(1, 0, false), {0, 1}},
      {"F1 only", FunctionCommand(10, 8), {72, 10}},
      {"all functions", FunctionCommand(10, 15), {79, 10}},
      {"no function", FunctionCommand(10, 0), {64, 10}},
      {"G", AccessoryCommand(3, "G"), {34, 3}},
      {"r, address 256", AccessoryCommand(256, "r"), {33, 0}},
      {"Aus", AccessoryCommand(7, "Aus"), {32}},
      {"aus", AccessoryCommand(0, "aus"), {32}},
      {"switch-off", SwitchOffCommand(), {32}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.command), c.bytes) << c.what;
}

TEST(CommandsTest, OutOfRangeRaisesError255BeforeAnythingIsBuilt) {
  // Each call is wrapped in a lambda so that it throws inside the try block below and not while
  // this list is being filled.
  const std::vector<std::function<void()>> builds = {
      [] { SpeedCommand(0, 1, false); }, [] { SpeedCommand(81, 1, false); },
      [] { SpeedCommand(5, 16, true); }, [] { SpeedCommand(5, -1, false); },
      [] { FunctionCommand(0, 8); },     [] { FunctionCommand(81, 8); },
      [] { FunctionCommand(10, 16); },   [] { FunctionCommand(10, -1); },
      [] { RequireLocoAddress(-1); },    [] { AccessoryCommand(1, "X"); },
      [] { AccessoryCommand(1, ""); },   [] { AccessoryCommand(1, " G"); },
  };
  for (size_t i = 0; i < builds.size(); ++i) {
    try {
      builds[i]();
      // Reached only when the builder did not throw; ADD_FAILURE records this and lets the
      // remaining cases run.
      ADD_FAILURE() << "case " << i << " raised nothing";
    } catch (const DeskError& e) {
      EXPECT_EQ(e.number(), 255) << "case " << i;
    }
  }
}

}  // namespace
