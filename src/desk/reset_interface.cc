// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/reset_interface.h"

#include "core/service_point.h"
#include "core/tick_timer.h"
#include "desk/desk.h"
#include "desk/tick.h"
#include "layout/accessory_defaults.h"
#include "link/commands.h"
#include "link/interface_channel.h"
#include "link/send_command.h"
#include "loco/loco_table.h"

namespace {

// With the interface on, an event served inside the reset could send to the channel while it is
// closed for the reopen, or slip its STOP in before the GO, leaving the layout running after F1.
// Serving is therefore deferred for the whole reset, for every event, and what became ready
// meanwhile is served right after it.
class EventsHeldBack {
 public:
  explicit EventsHeldBack(Desk& desk) : desk_(desk) {
    if (desk_.settings.interfaceSwitch) desk_.events.deferServing();
  }
  ~EventsHeldBack() {
    if (desk_.settings.interfaceSwitch) desk_.events.resumeServing();
  }
  EventsHeldBack(const EventsHeldBack&) = delete;
  EventsHeldBack& operator=(const EventsHeldBack&) = delete;

 private:
  Desk& desk_;
};

}  // namespace

void ResetInterface(Desk& desk) {
  ServeEvents(desk);
  HoldTick(desk);
  EventsHeldBack heldBack(desk);
  const uint64_t faultsBefore = desk.link.lineFaults;
  ServeEvents(desk);
  if (desk.settings.interfaceSwitch) CloseInterfaceChannel(desk);
  ServeEvents(desk);
  if (desk.settings.interfaceSwitch) OpenInterfaceChannel(desk, kGoChannelConfiguration);
  ServeEvents(desk);
  // A line that failed while the channel opened has had its STOP on its return: a GO now would
  // run the layout behind the halt on the screen. The next F2 sends it.
  if (desk.link.lineFaults == faultsBefore) SendCommand(desk, GoCommand());
  ServeEvents(desk);
  if (desk.settings.interfaceSwitch) {
    CloseInterfaceChannel(desk);
    OpenInterfaceChannel(desk, kChannelConfiguration);
  }
  ServeEvents(desk);
  ApplyLocoDefaults(desk);
  ServeEvents(desk);
  ApplyAccessoryDefaults(desk);
  ServeEvents(desk);
  desk.events.bind(EventId::kTick, [&desk] { OneSecondTick(desk); });
  RestartTickPeriod(desk);
  ServeEvents(desk);
  desk.events.enable(EventId::kTick);
  ReleaseTick(desk);
}
