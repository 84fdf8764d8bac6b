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
#include "platform/line_last_words.h"
#include "platform/terminal_check.h"
#include "platform/terminal_platform.h"

#ifdef STELLPULT_TEST_FAULTS
#include "e2e/faulting_platform.h"
using DeskPlatform = FaultingPlatform;
#else
using DeskPlatform = TerminalPlatform;
#endif

namespace {

int RunOnTerminal(const Settings& settings) {
  DeskPlatform platform(settings.interfaceDevice);
  auto desk = std::make_unique<Desk>(platform, settings);
  int status = 0;
  try {
    status = RunDesk(*desk);
  } catch (...) {
    // A fault of the desk's own logic: what it was doing is unknown, what the line is owed
    // is not.
    line_last_words::Send();
    throw;
  }
  platform.shutdown(desk->console);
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
