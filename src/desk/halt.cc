// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/halt.h"

#include <optional>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/keyboard.h"
#include "core/service_point.h"
#include "desk/desk.h"
#include "desk/reset_interface.h"
#include "layout/solenoid_switch_off.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "link/way_out_notice.h"
#include "screen/halt_message.h"

namespace {
// However the line behaves, the desk is gone this long after the way out began.
constexpr double kLongestWayOut = 1.0;
}  // namespace

void EmergencyHalt(Desk& desk) {
  // An F2 served inside the halt, before its STOP, would be undone by it: the GO would reach the
  // interface first, and the layout would end stopped behind a blank field while keys are
  // dropped. So nothing is served while the desk halts; an F2 pressed meanwhile lifts the halt
  // right afterwards, and F1 then F2 always ends with STOP then GO.
  ServingDeferred deferred(desk.events);
  ServeEvents(desk);
  ShowHaltMessage(desk.console);
  ServeEvents(desk);
  SendCommand(desk, StopCommand());
  // The flag follows the command that went out last.
  desk.runningFlag = 0;
  TraceEventWithCause(desk, "halt");
}

void HaltForTheLine(Desk& desk, bool gone) {
  Desk::LineHalt& halt = desk.lineHalt;
  // Only an F2 pressed once the line is back may lift the halt a lost line brought: one pressed
  // while it is gone, or waiting from before the desk knew, was pressed at no halt the operator
  // saw end in STOP. It is dropped, and the keys typed after it belong to the halt.
  if (gone && !halt.resumeRefused) {
    halt.resumeRefused.emplace(desk.events, EventId::kF2);
    desk.keyboard.resumePressedLast = false;
  }
  if (std::exchange(halt.inForce, true)) return;
  ShowHaltMessage(desk.console);
  desk.runningFlag = 0;
  DropKeysAtHalt(desk);
}

void QuitIfAskedWhileTheLineIsAwaited(Desk& desk) {
  DetectEvents(desk);
  // The line's recovery never repeats the way out's own writes, so F10 is not running here.
  if (desk.events.take(EventId::kF10) || std::exchange(desk.keyboard.quitBeforeStart, false)) {
    QuitDesk(desk);
  }
}

void EndTheLinesHalt(Desk& desk) {
  desk.lineHalt.resumeRefused.reset();
  desk.lineHalt.inForce = false;
}

void ResumeOperation(Desk& desk) {
  // An F1 served inside the resume would be undone by it: its STOP would reach the interface
  // before the resume's GO, and the resume would then set the running flag back to 1. So
  // nothing is served while the desk resumes; an F1 pressed meanwhile halts it right afterwards.
  ServingDeferred deferred(desk.events);
  ServeEvents(desk);
  BlankHaltField(desk.console);
  ServeEvents(desk);
  const uint64_t faultsBefore = desk.link.lineFaults;
  ResetInterface(desk);
  // A line that failed during the reset got STOP when it answered again, and its GO was
  // dropped: the halt shown since is the layout's, and stays until the next F2.
  if (desk.link.lineFaults != faultsBefore) return;
  desk.runningFlag = 1;
  TraceEventWithCause(desk, "resume");
}

namespace {

void BeginTheEnd(Desk& desk) {
  if (desk.link.quitting) return;
  desk.link.quitting = true;
  desk.link.quitDeadline = desk.terminal.steadySeconds() + kLongestWayOut;
  desk.line.limitWaits(desk.link.quitDeadline);
}

}  // namespace

bool StopAndSwitchOffBeforeTheEnd(Desk& desk) {
  BeginTheEnd(desk);
  EmergencyHalt(desk);
  std::string stopFailure = std::exchange(desk.link.undelivered, {});
  ServeEvents(desk);
  const std::optional<int16_t> energised = EnergisedAccessory(desk);
  SwitchOffEnergisedSolenoid(desk);
  const std::string switchOffFailure = std::exchange(desk.link.undelivered, {});
  // An undelivered STOP stays owed and goes out ahead of the switch-off: when that went, so did
  // the STOP.
  if (energised && switchOffFailure.empty()) stopFailure.clear();
  if (!stopFailure.empty()) desk.wayOutNotes.push_back("STOP not delivered: " + stopFailure);
  const bool switchOffUndelivered = energised && !switchOffFailure.empty();
  if (switchOffUndelivered) {
    desk.wayOutNotes.push_back("switch-off not delivered: " + switchOffFailure + "; accessory " +
                               std::to_string(*energised) + " may still be energised");
  }
  // Written after the last command, against the rule that nothing more is written at the end:
  // the last picture would otherwise show a STOP as sent that the interface never got.
  ShowWhatDidNotGoOut(desk, !stopFailure.empty(), switchOffUndelivered);
  return stopFailure.empty() && switchOffFailure.empty();
}

void QuitDesk(Desk& desk) {
  const TraceCause cause(desk, "quit");
  // The STOP must be the last command before the end: an F2 served after it would start the
  // layout again, and the tick could send after it.
  ServingDeferred deferred(desk.events);
  ServeEvents(desk);
  const bool delivered = StopAndSwitchOffBeforeTheEnd(desk);
  throw ProgramEnd{delivered ? 0 : error::kDeviceIoError};
}
