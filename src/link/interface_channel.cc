#include "link/interface_channel.h"

#include <string>

#include "core/desk.h"
#include "core/error_handling.h"

void OpenInterfaceChannel(Desk& desk, std::string_view configuration) {
  const std::string config(configuration);
  RepeatUntilLineAnswers(desk, [&] { desk.platform.openChannel(config); });
}

void WriteInterfaceChannel(Desk& desk, std::span<const uint8_t> bytes) {
  // The write may wait for the interface; show the echo first.
  desk.platform.present(desk.console);
  RepeatUntilLineAnswers(desk, [&] { desk.platform.writeChannel(bytes); });
}

void CloseInterfaceChannel(Desk& desk) {
  desk.platform.closeChannel();
}
