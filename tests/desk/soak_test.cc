// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "support/desk_invariants.h"
#include "support/desk_script.h"

namespace {

constexpr double kDay = 86400.0;

// A day at the desk: an operator at human speed, emergency halts with their resumes, routes,
// the odd stray key, an interface that sometimes misses its handshake, midnight and a clock
// that is set back an hour.
DeskScript ADayOfOperation(unsigned seed) {
  std::mt19937 random(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
  auto between = [&](double low, double high) {
    return std::uniform_real_distribution<>(low, high)(random);
  };
  using Kind = ScriptAction::Kind;
  const std::string keys = "QWERTZUIOPXYCV0123456789ASDFGHJxycv";
  DeskScript script;
  script.settings.monitorSwitch = true;
  script.settings.interfaceSwitch = true;
  script.settings.interfaceDevice = "/dev/fake";
  auto add = [&](ScriptAction a) { script.actions.push_back(a); };
  auto wait = [&](double seconds) { add({Kind::kWait, 0, seconds}); };
  auto extended = [&](int scanCode) { add({Kind::kExtendedKey, scanCode}); };

  add({Kind::kTimeOfDay, 0, 23.5 * 3600});  // the day begins half an hour before midnight
  for (double t = 0; t < kDay;) {
    const double gap = chance(0.02) ? between(20, 300) : between(0.5, 4);
    wait(gap);
    t += gap;
    if (chance(0.01)) {
      extended(key::kF1);
      for (int typed = 0; typed < 3; ++typed) add({Kind::kKey, keys[random() % keys.size()]});
      wait(between(1, 20));
      if (chance(0.2)) add({Kind::kFailOpens, 1 + static_cast<int>(random() % 2)});
      extended(key::kF2);
    } else if (chance(0.01)) {
      add({Kind::kFailWrites, 1 + static_cast<int>(random() % 3), 0,
           static_cast<int>(random() % 2)});
    } else if (chance(0.01)) {
      add({Kind::kKey, static_cast<int>(random() % 256)});
    } else if (chance(0.01)) {
      extended(static_cast<int>(random() % 256) == key::kF10 ? 0 : 72);  // a cursor key
    } else if (chance(0.002)) {
      add({Kind::kTimeOfDay, 0, std::fmod(t + 22.5 * 3600, kDay)});  // the clock set back
    } else {
      ScriptAction a{Kind::kKey, keys[random() % keys.size()]};
      if (chance(0.02)) a.afterServicePoints = 1 + static_cast<int>(random() % 40);
      add(a);
    }
  }
  return script;
}

TEST(SoakTest, ADayOfOperationKeepsEveryRuleAndNoQueueGrows) {
  ProbingPlatform platform;
  const DeskScript script = ADayOfOperation(2024);
  const ScriptRun run = PlayDeskScript(platform, script);
  const DeskInvariants& invariants = platform.invariants;

  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_GT(run.simulatedSeconds, kDay);
  EXPECT_TRUE(invariants.violations().empty()) << invariants.violations().front();
  // Memory stays flat: every queue of the desk stays as short as a few keys and one nesting of
  // events and sends make it.
  const DeskInvariants::QueuePeaks& peaks = invariants.peaks();
  EXPECT_LE(peaks.keyboard, 16u);
  EXPECT_LE(peaks.readyEvents, 4u);
  EXPECT_LE(peaks.sendNesting, 3u);
  EXPECT_LE(peaks.unmatchedLineBytes, 2u);
  EXPECT_GT(invariants.commandsSent(), 5000u);
  EXPECT_GT(platform.writeAttempts(), static_cast<int>(platform.writes().size()));  // time-outs
  std::printf("commands %llu, line bytes %zu, write attempts %d\n",
              static_cast<unsigned long long>(invariants.commandsSent()),
              platform.lineBytes().size(), platform.writeAttempts());
  // Monitor and line agree: the monitor shows the line's last bytes, F10's STOP among the
  // newest (the way out may switch a solenoid off after it).
  const std::vector<uint8_t> line = platform.lineBytes();
  ASSERT_EQ(run.monitorTail.size(), 17u);
  EXPECT_EQ(run.monitorTail, std::vector<int>(line.end() - 17, line.end()));
  const std::vector<int> stop{97, 97};
  EXPECT_NE(std::search(line.end() - 3, line.end(), stop.begin(), stop.end()), line.end());
}

}  // namespace
