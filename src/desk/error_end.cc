// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/error_end.h"

#include "core/errors.h"
#include "desk/desk.h"
#include "desk/halt.h"
#include "layout/solenoid_switch_off.h"
#include "screen/error_end_lines.h"
#include "screen/screen_writer.h"

namespace {

// The desk is gone after this and leaves the layout unattended, as at F10: the trains get their
// STOP and the solenoid its switch-off while the line still works. Where the error came from the
// line itself, the attempts fail within the way out's second and the error end goes on.
// Without the interface there is no layout to stop; the monitor keeps the error's picture.
void StopIfTheLineStillWorks(Desk& desk) {
  ServingDeferred deferred(desk.events);
  // The error line goes where the error left the cursor, not after the way out's echoes.
  WithCursorKept(desk.console, [&] {
    try {
      if (desk.settings.interfaceSwitch) {
        StopAndSwitchOffBeforeTheEnd(desk);
      } else {
        SwitchOffEnergisedSolenoid(desk);
      }
    } catch (const DeskError& error) {
      desk.wayOutNotes.push_back(std::string("STOP not delivered: ") + error.what());
    }
  });
}

}  // namespace

int ErrorEnd(Desk& desk, const DeskError& error) {
  desk.events.setHandlingError(true);
  desk.errorReason = error.what();
  const TraceCause cause(desk, "error-end");
  TraceEvent(desk, "error-end", [&](RecordLine& line) {
    line.number("error", error.number())
        .text("line", ErrorLine(error))
        .text("reason", error.what());
  });
  StopIfTheLineStillWorks(desk);
  WriteErrorLine(desk.console, ErrorLine(error));
  if (desk.terminal.isInteractive()) {
    // Keys typed before the prompt are dropped before it appears, so the key pressed in answer
    // to it is always taken.
    desk.terminal.discardTypedKeys();
    WriteKeyPrompt(desk.console);
    desk.terminal.present(desk.console);
    desk.terminal.awaitAnyKey();
    EndKeyPrompt(desk.console);
  }
  desk.line.closeChannel();
  return error.number();
}
