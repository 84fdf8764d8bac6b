#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/command_line.h"
#include "core/desk.h"
#include "core/startup.h"
#include "platform/interface_line.h"
#include "platform/terminal_check.h"
#include "platform/terminal_platform.h"

namespace {

int RunOnTerminal(const Settings& settings) {
  TerminalPlatform terminal;
  InterfaceLine line(settings.interfaceDevice, terminal);
  auto desk = std::make_unique<Desk>(terminal, line, settings);
  const int status = RunDesk(*desk);
  terminal.shutdown(desk->console);
  if (!desk->errorReason.empty())
    std::fprintf(stderr, "stellpult: %s\n", desk->errorReason.c_str());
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
    std::fprintf(stderr, "stellpult: %s\n", reason->c_str());
    return 2;
  }
  try {
    return RunOnTerminal(std::get<Settings>(parsed));
  } catch (const std::exception& e) {
    // The platform has given the terminal back while the exception left RunOnTerminal.
    std::fprintf(stderr, "stellpult: %s\n", e.what());
    return 1;
  }
}
