// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_watch.h"

#include "core/desk.h"
#include "core/errors.h"
#include "link/line_recovery.h"

namespace {

// Only where an event could be served: inside the error handler, a reset or F10 the channel is
// being written or reopened, and a loss there shows at that write.
bool Watching(const Desk& desk) {
  return desk.settings.interfaceSwitch && !desk.link.quitting && desk.events.mayServe() &&
         desk.line.channelIsOpen();
}

void AwaitTheLine(Desk& desk) {
  // No command was on its way: the fault belongs to the recovery it starts.
  const TraceCause cause(desk, "recovery");
  RepeatUntilLineAnswers(desk, [&] {
    if (desk.line.channelHungUp() || !desk.line.channelAnswers()) {
      throw LineLost("the interface's device has gone");
    }
  });
}

}  // namespace

void WatchLine(Desk& desk) {
  if (Watching(desk) && desk.line.channelHungUp()) AwaitTheLine(desk);
}

void LookAtLine(Desk& desk) {
  if (Watching(desk) && !desk.line.channelAnswers()) AwaitTheLine(desk);
}
