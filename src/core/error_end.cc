#include "core/error_end.h"

#include "core/desk.h"
#include "core/errors.h"

namespace {
constexpr std::string_view kKeyPrompt = "Beliebige Taste zum Fortsetzen drücken";
}

int ErrorEnd(Desk& desk, const DeskError& error) {
  desk.events.setHandlingError(true);
  desk.errorReason = error.what();
  Console& console = desk.console;
  console.endLine();
  console.writeText(ErrorLine(error));
  console.endLine();
  if (desk.platform.isInteractive()) {
    console.endLine();
    console.writeText(kKeyPrompt);
    desk.platform.present(console);
    desk.platform.awaitAnyKey();
    console.endLine();
  }
  desk.platform.closeChannel();
  return error.number();
}
