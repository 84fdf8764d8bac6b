#include "core/error_end.h"

#include "core/desk.h"
#include "core/errors.h"
#include "layout/accessories.h"

namespace {
constexpr std::string_view kKeyPrompt = "Beliebige Taste zum Fortsetzen drücken";
}

namespace {

// The desk is gone after this, and nobody would switch the solenoid off. Where the error came
// from the line itself, the attempt fails and the error end goes on.
void SwitchOffIfTheLineStillWorks(Desk& desk) {
  desk.link.quitting = true;  // a time-out is not waited out again
  try {
    SwitchOffEnergisedSolenoid(desk);
  } catch (const DeskError&) {
  } catch (const HandshakeTimeout&) {
  }
}

}  // namespace

int ErrorEnd(Desk& desk, const DeskError& error) {
  desk.events.setHandlingError(true);
  desk.errorReason = error.what();
  SwitchOffIfTheLineStillWorks(desk);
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
