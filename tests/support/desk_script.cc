// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/desk_script.h"

#include <cstdlib>
#include <limits>
#include <memory>

#include "core/errors.h"
#include "core/waits.h"
#include "desk/desk.h"
#include "desk/dispatch.h"
#include "desk/error_handling.h"
#include "desk/startup.h"

namespace {

/// Reads the script's bytes; past the end every read gives 0.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
  bool done() const { return next_ >= data_.size(); }
  uint8_t byte() { return done() ? 0 : data_[next_++]; }
  unsigned word() { return byte() | (byte() << 8); }

 private:
  std::span<const uint8_t> data_;
  size_t next_ = 0;
};

// The keys the desk acts on, so that short inputs reach every handler.
constexpr std::string_view kDeskKeys = "QWERTZUIOPqwertzuiopXYCVxycv0123456789:ASDFGHJasdfghj";

constexpr double kDay = 86400.0;

ScriptAction DecodeAction(ByteReader& in) {
  ScriptAction a;
  const uint8_t opcode = in.byte();
  switch (opcode % 13) {
    case 0:
      a.kind = ScriptAction::Kind::kKey;
      a.value = in.byte();
      break;
    case 1:
    case 2:
      a.kind = ScriptAction::Kind::kKey;
      a.value = static_cast<uint8_t>(kDeskKeys[in.byte() % kDeskKeys.size()]);
      break;
    case 3:
      a.kind = ScriptAction::Kind::kExtendedKey;
      a.value = in.byte();
      break;
    case 4:
      a.kind = ScriptAction::Kind::kExtendedKey;
      a.value = key::kF1;
      break;
    case 5:
      a.kind = ScriptAction::Kind::kExtendedKey;
      a.value = key::kF2;
      break;
    case 6:
      a.kind = ScriptAction::Kind::kExtendedKey;
      a.value = key::kF10;
      break;
    case 7:  // a short wait: up to 2.55 s in steps of 10 ms
      a.seconds = in.byte() * 0.01;
      break;
    case 8:  // a fine wait, in steps of 0.1 ms: lands inside pauses and between clock reads
      a.seconds = in.byte() * 0.0001;
      break;
    case 9:  // a long wait, up to 255 s
      a.seconds = in.byte();
      break;
    case 10: {  // the time of day jumps: anywhere in the day, or to just before midnight
      const unsigned w = in.word();
      a.kind = ScriptAction::Kind::kTimeOfDay;
      a.seconds = (w & 1) ? kDay - (w >> 1) * 0.0001 : (w >> 1) * (kDay / 32768);
      break;
    }
    case 11: {  // the line misbehaves
      const uint8_t b = in.byte();
      a.kind = ScriptAction::Kind::kFailWrites;
      if ((b & 0x70) == 0x70) a.kind = ScriptAction::Kind::kLoseLine;
      if ((b & 0x70) == 0x60) a.kind = ScriptAction::Kind::kRestoreLine;
      if (b & 0x80) a.kind = ScriptAction::Kind::kFailOpens;
      a.value = 1 + (b & 3);
      a.bytesTaken = (b >> 2) & 1;
      break;
    }
    case 12: {  // the next action happens a number of service points later
      const int after = 1 + in.byte();
      a = DecodeAction(in);
      a.afterServicePoints = after;
      break;
    }
  }
  return a;
}

void Perform(FakePlatform& fake, const ScriptAction& a) {
  switch (a.kind) {
    case ScriptAction::Kind::kKey:
      fake.press(KeyText(1, static_cast<char>(a.value)));
      break;
    case ScriptAction::Kind::kExtendedKey:
      fake.press(key::Extended(static_cast<uint8_t>(a.value)));
      break;
    case ScriptAction::Kind::kTimeOfDay:
      fake.setTimeOfDay(a.seconds);
      break;
    case ScriptAction::Kind::kFailWrites:
      fake.failWrites(a.value, a.bytesTaken);
      break;
    case ScriptAction::Kind::kFailOpens:
      fake.failOpens(a.value);
      break;
    case ScriptAction::Kind::kLoseLine:
      fake.loseLine(static_cast<size_t>(a.bytesTaken));
      break;
    case ScriptAction::Kind::kRestoreLine:
      fake.restoreLine();
      break;
    case ScriptAction::Kind::kWait:
      break;
  }
}

std::vector<int> MonitorTail(const Desk& desk) {
  constexpr int kSlots = 18;
  const uint64_t echoed = desk.link.bytesEchoed;
  std::vector<int> tail;
  for (uint64_t i = echoed > kSlots - 1 ? echoed - (kSlots - 1) : 0; i < echoed; ++i) {
    const int column = static_cast<int>(i % kSlots) * 4 + 1;
    tail.push_back(std::atoi(desk.console.rowText(25, column, column + 3).c_str()));
  }
  return tail;
}

}  // namespace

DeskScript DecodeDeskScript(std::span<const uint8_t> data) {
  ByteReader in(data);
  DeskScript script;
  const uint8_t outputs = in.byte() % 4;
  // Both outputs on unless the first byte chooses otherwise: the line is what the checks read.
  script.settings.monitorSwitch = outputs != 1;
  script.settings.interfaceSwitch = outputs != 2;
  script.settings.interfaceDevice = "/dev/fake";
  while (!in.done()) script.actions.push_back(DecodeAction(in));
  return script;
}

ScriptRun PlayDeskScript(ProbingPlatform& fake, const DeskScript& script) {
  DeskInvariants& invariants = fake.invariants;
  auto desk = std::make_unique<Desk>(fake, fake, script.settings);
  invariants.watch(*desk);
  ScriptRun run;
  const double begin = fake.steadyNow();

  std::optional<int> status = RunGuarded(*desk, [&] { StartUp(*desk); });

  // Each action at its moment on the virtual clock; the desk meets them while it runs.
  double at = fake.steadyNow();
  for (const ScriptAction& action : script.actions) {
    at += action.seconds * (action.kind == ScriptAction::Kind::kWait);
    if (action.kind == ScriptAction::Kind::kWait) continue;
    fake.atTime(at, [&fake, action] {
      if (action.afterServicePoints == 0) {
        Perform(fake, action);
      } else {
        fake.afterServicePoints(action.afterServicePoints,
                                [&fake, action] { Perform(fake, action); });
      }
    });
  }
  // The line comes back and answers, and the operator ends the session. An action a number of
  // service points late may still take the line away; then F10's STOP gets one more attempt
  // and the desk ends saying it was not delivered.
  fake.atTime(at + 0.5, [&fake] {
    fake.restoreLine();
    fake.failWrites(0);
    fake.failOpens(0);
  });
  // A halt left by the line's recovery is lifted, and a few commands go out as usual: the
  // monitor then shows the line's last bytes in the line's order (a recovery STOP is echoed
  // after the command it came before).
  fake.atTime(at + 0.8, [&fake] { fake.pressF2(); });
  fake.atTime(at + 1.0, [&fake] { fake.type("xyxyxyxyxy"); });
  fake.atTime(at + 1.5, [&fake] { fake.pressF10(); });
  for (double later : {5.0, 10.0}) fake.atTime(at + later, [&fake] { fake.pressF10(); });
  // A long script (the soak's day, a fuzz input of long waits) takes what it plays on top of
  // what any run may take.
  fake.allowVirtualSeconds(fake.virtualSecondsAllowed() + (at - begin));
  run.f10Pressed = true;

  try {
    if (!status) {
      status = RunGuarded(*desk, [&] {
        for (;;) {
          invariants.atMainLoopPoll();
          if (!MainLoopPass(*desk)) Idle(*desk, std::numeric_limits<double>::infinity());
        }
      });
    }
  } catch (const FakeStalled&) {
    invariants.report("the desk waits for ever with nothing to wake it");
    return run;
  } catch (const std::exception& e) {
    invariants.report(std::string("an exception other than a numbered error: ") + e.what());
    return run;
  }
  run.exitStatus = status.value_or(0);
  run.monitorTail = MonitorTail(*desk);
  run.simulatedSeconds = fake.steadyNow() - begin;
  desk->tracedLine.finish();
  invariants.atEnd(run.exitStatus, run.f10Pressed);
  return run;
}
