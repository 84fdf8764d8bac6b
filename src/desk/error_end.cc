// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/error_end.h"

#include "core/errors.h"
#include "desk/desk.h"
#include "desk/halt.h"
#include "layout/solenoid_switch_off.h"

namespace {
constexpr std::string_view kKeyPrompt = "Beliebige Taste zum Fortsetzen drücken";
}

namespace {

// The desk is gone after this and leaves the layout unattended, as at F10: the trains get their
// STOP and the solenoid its switch-off while the line still works. Where the error came from the
// line itself, the attempts fail within the way out's second and the error end goes on.
// Without the interface there is no layout to stop; the monitor keeps the error's picture.
void StopIfTheLineStillWorks(Desk& desk) {
  ServingDeferred deferred(desk.events);
  const CursorPosition errorLineAt = desk.console.cursor();
  try {
    if (desk.settings.interfaceSwitch) {
      StopAndSwitchOffBeforeTheEnd(desk);
    } else {
      SwitchOffEnergisedSolenoid(desk);
    }
  } catch (const DeskError& error) {
    desk.wayOutNotes.push_back(std::string("STOP not delivered: ") + error.what());
  }
  desk.console.restoreCursor(errorLineAt);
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
  Console& console = desk.console;
  console.endLine();
  console.writeText(ErrorLine(error));
  console.endLine();
  if (desk.terminal.isInteractive()) {
    // Keys typed before the prompt are dropped before it appears, so the key pressed in answer
    // to it is always taken.
    desk.terminal.discardTypedKeys();
    console.endLine();
    console.writeText(kKeyPrompt);
    desk.terminal.present(console);
    desk.terminal.awaitAnyKey();
    console.endLine();
  }
  desk.line.closeChannel();
  return error.number();
}
