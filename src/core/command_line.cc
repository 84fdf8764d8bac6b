/*
 * Turns the argument list into either the desk's settings or an early exit made of a status and a
 * text. Arguments are read from left to right, and the first one that asks for help or the
 * version, or that is wrong, ends the reading and drops the settings gathered so far. So "--help
 * --bogus" gives the help with status 0, while "--bogus --help" gives a usage error with status 2.
 * Nothing is printed here: the text goes back to the caller in the result.
 */
#include "core/command_line.h"

#include <string_view>

#include "core/escaped_text.h"

namespace {

constexpr std::string_view kUsage =
    "usage: stellpult [--interface DEVICE] [--no-monitor] [--help] [--version]\n";

constexpr std::string_view kHelp =
    "A control desk for a digital model railway: draws the desk in the terminal and\n"
    "sends every key as a command to the command interface.\n"
    "\n"
    "  --interface DEVICE, --interface=DEVICE\n"
    "                     send every command to the serial device DEVICE, e.g.\n"
    "                     /dev/serial/by-id/...; without it nothing goes to a line\n"
    "  --no-monitor       do not echo the commands on row 25\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Keys: F1 emergency halt, F2 go on, F10 or Ctrl+C halt and end.\n"
    "The terminal needs 80 x 25 cells.\n"
    "\n"
    "Exit status:\n"
    "  0      after F10, Ctrl+C or a signal (SIGTERM, SIGHUP, SIGINT)\n"
    "  1      the terminal could not be set up\n"
    "  2      a usage error, standard input or output is not a usable terminal, or\n"
    "         DEVICE is the desk's own terminal\n"
    "  25     DEVICE is not a serial line (a directory, a file, /dev/null)\n"
    "  68     DEVICE is missing, not permitted or in use\n"
    "  other  the error number of an error end, e.g. 255\n"
    "\n"
    "More: man stellpult\n";

constexpr std::string_view kInterfaceOption = "--interface";

// Status 2 has to agree with the exit status list in kHelp.
CommandLineExit UsageError(const std::string& complaint) {
  return {2, "stellpult: " + complaint + "\n" + std::string(kUsage) +
                 "Try 'stellpult --help' for more information.\n"};
}

}  // namespace

std::variant<Settings, CommandLineExit> ParseCommandLine(const std::vector<std::string>& args,
                                                         const std::string& version) {
  Settings settings;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h")
      return CommandLineExit{0, std::string(kUsage) + std::string(kHelp)};
    if (arg == "--version") return CommandLineExit{0, "stellpult " + version + "\n"};
    if (arg == "--no-monitor") {
      settings.monitorSwitch = false;
    } else if (arg == kInterfaceOption || arg.starts_with(std::string(kInterfaceOption) + "=")) {
      std::string device;
      // Longer than the bare option means the "=" form: for "--interface=/dev/x" the name takes 11
      // characters, so the device starts at index 12, behind the "=".
      if (arg.size() > kInterfaceOption.size()) {
        device = arg.substr(kInterfaceOption.size() + 1);
      } else if (i + 1 < args.size()) {
        // Moving i on consumes the device, so the loop does not read it again as an option.
        device = args[++i];
      }
      // Catches both "--interface" as the last argument and "--interface=" with nothing behind it.
      // If the option is repeated, the last device counts.
      if (device.empty()) return UsageError("--interface needs a device");
      settings.interfaceSwitch = true;
      settings.interfaceDevice = device;
    } else {
      return UsageError("unknown argument '" + EscapeControlCharacters(arg) + "'");
    }
  }
  return settings;
}
