#pragma once

#include <cstdint>
#include <string>

struct Desk;

void SwitchAccessory(Desk& desk, int16_t address, const std::string& letter);
void SendAccessoryCommand(Desk& desk, int16_t address, const std::string& letter,
                          int16_t pulseLength);
void ApplyAccessoryDefaults(Desk& desk);

/// The tick's part in solenoid switching: sends the switch-off command when an energised
/// solenoid is due to be switched off.
void EndSolenoidPulse(Desk& desk);
