#include "link/reset_interface.h"

#include "core/desk.h"
#include "core/service_point.h"
#include "core/tick.h"
#include "core/tick_timer.h"
#include "layout/accessories.h"
#include "link/commands.h"
#include "link/interface_channel.h"
#include "link/send_command.h"
#include "loco/loco_table.h"

namespace {

// While the channel is closed for the reopen, a key event must not send to it; with the
// interface switch on, no event is served until the channel is open again.
void ServeEventsUnlessChannelClosed(Desk& desk) {
  if (!desk.settings.interfaceSwitch) ServeEvents(desk);
}

}  // namespace

void ResetInterface(Desk& desk) {
  ServeEvents(desk);
  HoldTick(desk);
  ServeEvents(desk);
  if (desk.settings.interfaceSwitch) CloseInterfaceChannel(desk);
  ServeEventsUnlessChannelClosed(desk);
  desk.link.interfaceChannel = 1;
  ServeEventsUnlessChannelClosed(desk);
  if (desk.settings.interfaceSwitch) OpenInterfaceChannel(desk, kGoChannelConfiguration);
  ServeEvents(desk);
  SendCommand(desk, GoCommand());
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
  desk.events.bind(EventId::kTick, OneSecondTick);
  RestartTickPeriod(desk);
  ServeEvents(desk);
  desk.events.enable(EventId::kTick);
  ReleaseTick(desk);
}
