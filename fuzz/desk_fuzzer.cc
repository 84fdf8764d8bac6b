// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the desk on the fake platform from any bytes, read as a script of keys, clock moves
// and line time-outs; aborts when an invariant of the desk breaks.
#include <cstddef>
#include <cstdint>
#include <span>

#include "support/desk_invariants.h"
#include "support/desk_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DeskScript script = DecodeDeskScript(std::span<const uint8_t>(data, size));
  // Long scripts and long runs only repeat what short ones reach, at the cost of speed: every
  // simulated second runs a tick. The soak covers the long run.
  if (script.actions.size() > 400) return -1;
  double seconds = 0;
  for (const ScriptAction& a : script.actions)
    seconds += a.seconds * (a.kind == ScriptAction::Kind::kWait);
  if (seconds > 150) return -1;
  ProbingPlatform platform;
  platform.invariants.abortOnViolation = true;
  PlayDeskScript(platform, script);
  return 0;
}
