// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/desk_invariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/terminal.h"
#include "support/desk_script.h"

namespace {

using Kind = ScriptAction::Kind;

// The desk's recovery ends with its STOP whole on the line, even where the write that took the
// STOP's last byte timed out or found the line gone: no write need go through before the next
// fault, which is a new one with a STOP of its own. Here F2's reopen times out, its recovery's
// STOP goes out a byte at a time, and the next F2's GO times out after its first byte: its rest
// goes out, then its recovery's STOP.
TEST(DeskInvariantsTest, ANewFaultRightAfterARecoveryGetsAStopOfItsOwn) {
  struct Case {
    const char* stopsLastByte;
    bool lineGoesUnderIt;
  };
  const Case cases[] = {
      {"times out", false},
      {"finds the line gone", true},
  };
  for (const Case& c : cases) {
    DeskScript script;
    script.settings.monitorSwitch = true;
    script.settings.interfaceSwitch = true;
    script.settings.interfaceDevice = "/dev/fake";
    const auto add = [&script](ScriptAction a) { script.actions.push_back(a); };
    add({Kind::kWait, 0, 1.5});
    add({Kind::kFailOpens, 1});         // F2's reopen
    add({Kind::kFailWrites, 3, 0, 1});  // its recovery's STOP, a byte each time
    add({Kind::kExtendedKey, key::kF2});
    add({Kind::kWait, 0, 1});
    add({Kind::kRestoreLine});
    add({Kind::kFailWrites, 2, 0, 1});  // the next GO, and its rest
    add({Kind::kWait, 0, 1.5});         // the device is opened again
    add({Kind::kExtendedKey, key::kF2});
    add({Kind::kWait, 0, 1});
    ProbingPlatform platform;
    if (c.lineGoesUnderIt) {
      // The STOP's second byte, owed after its first went out under a time-out.
      platform.beforeWriteAttempt = [&platform] {
        const std::vector<uint8_t> halfStop{97};
        if (!platform.writes().empty() && platform.writes().back().bytes == halfStop) {
          platform.beforeWriteAttempt = nullptr;
          platform.loseLine(1);
        }
      };
    }
    const ScriptRun run = PlayDeskScript(platform, script);

    EXPECT_EQ(run.exitStatus, 0) << c.stopsLastByte;
    const std::vector<std::string>& violations = platform.invariants.violations();
    EXPECT_TRUE(violations.empty()) << c.stopsLastByte << ": " << violations.front();
    const std::vector<uint8_t> line = platform.lineBytes();
    const std::vector<uint8_t> stopGoStop{97, 97, 96, 96, 97, 97};
    EXPECT_NE(std::search(line.begin(), line.end(), stopGoStop.begin(), stopGoStop.end()),
              line.end())
        << c.stopsLastByte;
  }
}

}  // namespace
