// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_watch.h"

#include "link/line_recovery.h"
#include "link/link_desk.h"

namespace {

// Only where an event could be served: inside the error handler, a reset or F10 the channel is
// being written or reopened, and a loss there shows at that write.
bool Watching(const LinkDesk& desk) {
  return desk.settings.interfaceSwitch && !desk.link.quitting && desk.events.mayServe() &&
         desk.line.channelIsOpen();
}

void AwaitTheLine(LinkDesk& desk) {
  // No command was on its way: the fault belongs to the recovery it starts.
  const TraceCause cause(desk, "recovery");
  RepeatUntilLineAnswers(desk, [&] {
    if (desk.line.channelHungUp() || !desk.line.channelAnswers()) {
      return LineResult::Lost(0, "the interface's device has gone");
    }
    return LineResult::Done();
  });
}

}  // namespace

void CheckForHangUp(LinkDesk& desk) {
  if (Watching(desk) && desk.line.channelHungUp()) AwaitTheLine(desk);
}

void CheckLineAnswers(LinkDesk& desk) {
  if (Watching(desk) && !desk.line.channelAnswers()) AwaitTheLine(desk);
}
