#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/command_line.h"
#include "core/desk.h"
#include "core/escaped_text.h"
#include "core/startup.h"
#include "platform/interface_device.h"
#include "platform/interface_line.h"
#include "platform/terminal_check.h"
#include "platform/terminal_platform.h"

namespace {

int RunOnTerminal(const Settings& settings, std::optional<DeviceHandle> device) {
  TerminalPlatform terminal;
  InterfaceLine line(settings.interfaceDevice, terminal, std::move(device));
  auto desk = std::make_unique<Desk>(terminal, line, settings);
  const int status = RunDesk(*desk);
  terminal.shutdown(desk->console);
  if (!desk->errorReason.empty())
    std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(desk->errorReason).c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = ParseCommandLine(args, STELLPULT_VERSION);
  if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) {
    std::fputs(exit->output.c_str(), exit->status == 0 ? stdout : stderr);
    return exit->status;
  }
  // Refused before anything is opened: nothing goes out on the line.
  if (const std::optional<std::string> reason = RefusalReason(InspectTerminal())) {
    std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(*reason).c_str());
    return 2;
  }
  const Settings& settings = std::get<Settings>(parsed);
  // The device is opened and checked before the terminal is taken over, so that a wrong name
  // is said plainly instead of behind a drawn desk; it stays open for the first reset.
  std::optional<DeviceHandle> device;
  if (settings.interfaceSwitch) {
    auto opened = OpenInterfaceDevice(settings.interfaceDevice, FindOwnTerminal());
    if (const auto* refusal = std::get_if<DeviceRefusal>(&opened)) {
      std::fprintf(stderr, "stellpult: %s: %s\n",
                   EscapeControlCharacters(settings.interfaceDevice).c_str(),
                   refusal->reason.c_str());
      return refusal->status;
    }
    device = std::get<DeviceHandle>(std::move(opened));
  }
  try {
    return RunOnTerminal(settings, std::move(device));
  } catch (const std::exception& e) {
    // The platform has given the terminal back while the exception left RunOnTerminal.
    std::fprintf(stderr, "stellpult: %s\n", EscapeControlCharacters(e.what()).c_str());
    return 1;
  }
}
