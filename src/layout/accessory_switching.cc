// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/accessory_switching.h"

#include <string>

#include "core/errors.h"
#include "core/service_point.h"
#include "core/waits.h"
#include "layout/layout_desk.h"
#include "layout/pulse_timing.h"
#include "link/commands.h"
#include "link/send_command.h"

namespace {

constexpr int kLowestAccessory = 0;
constexpr int kHighestAccessory = kAccessories - 1;

void RequireAccessoryAddress(int address) {
  if (address < kLowestAccessory || address > kHighestAccessory) {
    RaiseError(error::kOutOfRange, ErrorModule::kLayout, address,
               "accessory address outside 0 to 256");
  }
}

// The interface drives one solenoid at a time: the next one is energised only after the pulse
// of the last has run out (or the tick has switched it off, which sets the end to 0).
void WaitForPulseEnd(LayoutDesk& desk) {
  for (;;) {
    ServeEvents(desk);
    if (!TimedPulsePending(desk.layout.pulseEndTime)) return;
    if (desk.terminal.steadySeconds() >= desk.layout.pulseSteadyEnd) return;
    IdleUntil(desk, desk.layout.pulseSteadyEnd);
  }
}

}  // namespace

void SwitchAccessory(LayoutDesk& desk, int16_t address, const std::string& letter) {
  ServeEvents(desk);
  RequireAccessoryAddress(address);
  ServeEvents(desk);
  WaitForPulseEnd(desk);
  // An emergency halt served during the pulse wait has sent STOP after the caller's own
  // running-flag wait; the solenoid command must not follow it onto the line before F2.
  ServeEvents(desk);
  RunningFlagWait(desk);
  ServeEvents(desk);
  SendAccessoryCommand(desk, address, letter, desk.layout.accessories[address].pulseLength);
}

void SendAccessoryCommand(LayoutDesk& desk, int16_t address, const std::string& letter,
                          int16_t pulseLength) {
  ServeEvents(desk);
  desk.layout.pulseEndTime = kNoPulsePending;
  desk.layout.solenoidCommandGoingOut = false;
  ServeEvents(desk);
  const char c = FirstLetter(letter);
  const Command command = AccessoryCommand(address, letter);
  ServeEvents(desk);
  if (c == 'A') {
    SendCommand(desk, command);
    return;
  }
  // Only SwitchAccessory checks the address for the operator's commands; the record written
  // below must still lie in the table whoever calls.
  RequireAccessoryAddress(address);
  desk.layout.energisedAccessory = address;
  desk.layout.solenoidCommandGoingOut = true;
  SendCommand(desk, command);
  // Timed from the moment the command has been handed to the link.
  ServeEvents(desk);
  desk.layout.pulseEndTime = PulseEndTime(desk.terminal.timeOfDay(), pulseLength);
  desk.layout.pulseSteadyEnd =
      desk.terminal.steadySeconds() + PulseSeconds(pulseLength).value_or(0);
  desk.layout.solenoidCommandGoingOut = false;
  ServeEvents(desk);
  desk.layout.accessories[address].lastLetter = c;
}
