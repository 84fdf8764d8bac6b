#include "loco/speed_command.h"

#include "core/desk.h"
#include "core/errors.h"
#include "core/service_point.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "loco/speed_steps.h"

void SendSpeedCommand(Desk& desk, int16_t address) {
  ServeEvents(desk);
  RequireLocoAddress(address);
  ServeEvents(desk);
  const LocoRecord& record = desk.loco.records[address];
  // Outside 0 to 15 the light bit would be corrupted or the byte would mean something else to
  // the interface; such a step is a fault of the desk and must never reach a locomotive.
  if (record.speedStep < 0 || record.speedStep > kDirectionChangeStep) {
    RaiseError(error::kOutOfRange, ErrorModule::kLoco, record.speedStep,
               "speed step outside 0 to 15");
  }
  const Command command = SpeedCommand(address, record.speedStep, record.light == 'E');
  ServeEvents(desk);
  SendCommand(desk, command);
}
