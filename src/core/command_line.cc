#include "core/command_line.h"

#include <string_view>

#include "core/escaped_text.h"

namespace {

constexpr std::string_view kUsage =
    "usage: stellpult [--interface DEVICE] [--no-monitor] [--trace FILE] [--help]\n"
    "                 [--version]\n";

constexpr std::string_view kHelp =
    "A control desk for a digital model railway: draws the desk in the terminal and\n"
    "sends every key as a command to the command interface.\n"
    "\n"
    "  --interface DEVICE, --interface=DEVICE\n"
    "                     send every command to the serial device DEVICE, e.g.\n"
    "                     /dev/serial/by-id/...; without it nothing goes to a line\n"
    "  --no-monitor       do not echo the commands on row 25\n"
    "  --trace FILE, --trace=FILE\n"
    "                     append every command sent, with its cause, and the\n"
    "                     desk's events to FILE as JSON Lines\n"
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
constexpr std::string_view kTraceOption = "--trace";

bool IsOption(const std::string& arg, std::string_view option) {
  return arg == option ||
         (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=');
}

// The value of "--option VALUE" or "--option=VALUE"; empty when none is given.
std::string OptionValue(const std::vector<std::string>& args, size_t& i, std::string_view option) {
  const std::string& arg = args[i];
  if (arg.size() > option.size()) return arg.substr(option.size() + 1);
  if (i + 1 < args.size()) return args[++i];
  return {};
}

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
    } else if (IsOption(arg, kInterfaceOption)) {
      std::string device = OptionValue(args, i, kInterfaceOption);
      if (device.empty()) return UsageError("--interface needs a device");
      settings.interfaceSwitch = true;
      settings.interfaceDevice = device;
    } else if (IsOption(arg, kTraceOption)) {
      settings.traceFile = OptionValue(args, i, kTraceOption);
      if (settings.traceFile.empty()) return UsageError("--trace needs a file");
    } else {
      return UsageError("unknown argument '" + EscapeControlCharacters(arg) + "'");
    }
  }
  return settings;
}
