// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_watch.h"

#include <utility>

#include "link/line_recovery.h"
#include "link/link_desk.h"

namespace {

constexpr const char* kDeviceGone = "the interface's device has gone";

// Only where an event could be served: inside the error handler, a reset or F10 the channel is
// being written or reopened, and a loss there shows at that write.
bool Watching(const LinkDesk& desk) {
  return desk.settings.interfaceSwitch && !desk.link.quitting && desk.events.mayServe() &&
         desk.line.channelIsOpen();
}

// `found`: what the look that found the line gone saw.
void AwaitTheLine(LinkDesk& desk, LineResult found) {
  // No command was on its way: the fault belongs to the recovery it starts.
  const TraceCause cause(desk, "recovery");
  RepeatUntilLineAnswers(desk, [&] {
    if (!found.done()) return std::exchange(found, LineResult::Done());
    if (desk.line.channelHungUp()) return LineResult::Lost(0, kDeviceGone);
    return desk.line.channelCondition();
  });
}

}  // namespace

void CheckForHangUp(LinkDesk& desk) {
  if (Watching(desk) && desk.line.channelHungUp()) {
    AwaitTheLine(desk, LineResult::Lost(0, kDeviceGone));
  }
}

void CheckLineAnswers(LinkDesk& desk) {
  if (!Watching(desk)) return;
  if (LineResult condition = desk.line.channelCondition(); !condition.done()) {
    AwaitTheLine(desk, std::move(condition));
  }
}
