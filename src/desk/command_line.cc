// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/escaped_text.h"

namespace {

// Turns the arguments into Settings, or into a text and an exit status when the program should end
// at once. One pass over the arguments fills the settings and notes in GivenOptions each option
// taken; a missing value or an unknown argument ends that pass with a usage error. Only when the
// whole line has been read are the noted options checked for pairs that exclude each other. Files
// and devices are only named in the settings; nothing is opened here.
constexpr std::string_view kUsage =
    "usage: stellpult [--interface DEVICE] [--no-monitor] [--layout FILE]\n"
    "                 [--state FILE] [--trace FILE] [--help] [--version]\n"
    "       stellpult [--layout FILE] --print-layout\n"
    "       stellpult --check-layout FILE\n";

// Printed by --help straight after kUsage, so the synopsis is not repeated here; a usage error
// prints kUsage alone and points to --help.
constexpr std::string_view kHelp =
    "A control desk for a digital model railway: draws the desk in the terminal and\n"
    "sends every key as a command to the command interface.\n"
    "\n"
    "  --interface DEVICE, --interface=DEVICE\n"
    "                     send every command to the serial device DEVICE, e.g.\n"
    "                     /dev/serial/by-id/...; without it nothing goes to a line.\n"
    "                     A lost pseudo-terminal is taken back only through a link\n"
    "                     renewed since (the simulator's --link, a bridge's link):\n"
    "                     name that link, never /dev/pts/N. A lost adapter comes\n"
    "                     back only as itself; a line that a session takes as its\n"
    "                     terminal is let go for good\n"
    "  --no-monitor       do not echo the commands on row 25\n"
    "  --layout FILE, --layout=FILE\n"
    "                     drive the station of the layout file FILE instead of the\n"
    "                     built-in Bahnhof Lindenbrunn; the file is checked first\n"
    "  --print-layout     write the station (the built-in one, or that of --layout)\n"
    "                     as a layout file in the desk's own form, and exit\n"
    "  --check-layout FILE\n"
    "                     check the layout file FILE, show the desk it gives, its\n"
    "                     rows and columns numbered as row = and column = count\n"
    "                     them, and what every key does, and exit; opens no\n"
    "                     terminal or line\n"
    "  --state FILE, --state=FILE\n"
    "                     keep in FILE where every turnout and signal stands as\n"
    "                     its commands reached the line, and draw them from FILE\n"
    "                     at the next start; FILE is made at the first command\n"
    "  --trace FILE, --trace=FILE\n"
    "                     append every command sent, with its cause, and the\n"
    "                     desk's events to FILE as JSON Lines\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Keys: F1 emergency halt, F2 go on, F10 or Ctrl+C halt and end; Page Down and\n"
    "Page Up show the next and the previous control area of a layout file of several.\n"
    "The terminal needs 80 x 25 cells.\n"
    "\n"
    "Exit status:\n"
    "  0      after F10, Ctrl+C or a signal (SIGTERM, SIGHUP, SIGINT)\n"
    "  1      the terminal could not be set up\n"
    "  2      a usage error, an error in the layout file, standard input or output\n"
    "         is not a usable terminal, DEVICE is the desk's own terminal, or the\n"
    "         --state FILE is not a state file or another station's (left as it is)\n"
    "  25     DEVICE is not a serial line (a directory, a file, /dev/null, a\n"
    "         console, also the kernel's serial console) or does not take the\n"
    "         line's settings\n"
    "  57     the way out could not deliver STOP (the line lost or stalled, or\n"
    "         no longer the interface's)\n"
    "  68     DEVICE is missing, not permitted or in use (also as somebody's\n"
    "         terminal: a pseudo-terminal that a session has), or another desk\n"
    "         keeps the --state FILE\n"
    "  70     an internal error of the desk\n"
    "  other  the error number of an error end, e.g. 255\n"
    "\n"
    "More: man stellpult\n";

// The parser and the clash rules share these names, so both compare the same spelling.
constexpr std::string_view kInterfaceOption = "--interface";
constexpr std::string_view kLayoutOption = "--layout";
constexpr std::string_view kCheckLayoutOption = "--check-layout";
constexpr std::string_view kTraceOption = "--trace";
constexpr std::string_view kStateOption = "--state";
constexpr std::string_view kNoMonitorOption = "--no-monitor";
constexpr std::string_view kPrintLayoutOption = "--print-layout";

/// The value of option `name` given as "NAME VALUE" or "NAME=VALUE" at args[i], moving i past
/// it; nothing when args[i] is not that option. An option without its value gives "".
std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& i,
                                       std::string_view name) {
  const std::string& arg = args[i];
  // The "=" belongs to the prefix, so "--layoutx" does not match. Only the first "=" separates:
  // "--layout=a=b" gives "a=b", and "--layout=" gives an empty value.
  if (arg.starts_with(std::string(name) + "=")) return arg.substr(name.size() + 1);
  // Without a match i stays put, so the caller can try the next option on the same argument.
  if (arg != name) return std::nullopt;
  // The next argument is taken whatever it looks like: "--layout --trace" gives the value
  // "--trace". Moving i onto it lets the caller's loop step past it.
  return i + 1 < args.size() ? args[++i] : std::string();
}

CommandLineExit UsageError(const std::string& complaint) {
  return {2, "stellpult: " + complaint + "\n" + std::string(kUsage) +
                 "Try 'stellpult --help' for more information.\n"};
}

/// The options given, in the order of the command line, for the pairs that cannot go together.
class GivenOptions {
 public:
  // A repeated option is held once, at its first place, so "--trace A --trace B" is no clash; the
  // parser lets the last value stand.
  void add(std::string_view name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
  }

  /// "--A and --B cannot be given together" for the first pair that clashes, in the order of
  /// the command line: a check or a print drives nothing, so an option for driving would be
  /// dropped without a word, and of a check and a print, or of a check and --layout, one would
  /// be left undone.
  std::optional<std::string> clash() const {
    // The outer loop runs over the later option, so the pair completed first is the one reported.
    // For --layout, --print-layout, --trace, --check-layout that is --print-layout and --trace
    // (later = 2, first = 1), although --layout and --check-layout clash too.
    for (size_t later = 0; later < names_.size(); ++later) {
      for (size_t first = 0; first < later; ++first) {
        if (Clash(names_[first], names_[later])) {
          return std::string(names_[first]) + " and " + std::string(names_[later]) +
                 " cannot be given together";
        }
      }
    }
    return std::nullopt;
  }

 private:
  static bool Clash(std::string_view a, std::string_view b) {
    // Names arrive in the order typed, so each rule has to hold both ways round.
    const auto either = [&](std::string_view x, std::string_view y) {
      return (a == x && b == y) || (a == y && b == x);
    };
    for (std::string_view report : {kPrintLayoutOption, kCheckLayoutOption}) {
      for (std::string_view driving :
           {kInterfaceOption, kTraceOption, kNoMonitorOption, kStateOption}) {
        if (either(report, driving)) return true;
      }
    }
    // --layout with --print-layout is allowed, as the print writes that file's station.
    // --check-layout brings its own file, and both would set settings.layoutFile.
    return either(kPrintLayoutOption, kCheckLayoutOption) ||
           either(kCheckLayoutOption, kLayoutOption);
  }

  // Views, not copies: add() must be given names that outlive this object, such as the constants
  // above.
  std::vector<std::string_view> names_;
};

}  // namespace

std::variant<Settings, CommandLineExit> ParseCommandLine(const std::vector<std::string>& args,
                                                         const std::string& version) {
  Settings settings;
  GivenOptions given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help and version answer at once: later arguments go unread and clashes unchecked. An error
    // before them wins, so "--bogus --help" is a usage error.
    if (arg == "--help" || arg == "-h")
      return CommandLineExit{0, std::string(kUsage) + std::string(kHelp)};
    if (arg == "--version") return CommandLineExit{0, "stellpult " + version + "\n"};
    if (arg == kNoMonitorOption) {
      settings.monitorSwitch = false;
      given.add(kNoMonitorOption);
    } else if (arg == kPrintLayoutOption) {
      settings.printLayoutOnly = true;
      given.add(kPrintLayoutOption);
    } else if (const std::optional<std::string> device = OptionValue(args, i, kInterfaceOption)) {
      // Empty covers three cases: nothing after the name, "--interface=" and an empty argument
      // after the name. The other options with a value follow the same rule.
      if (device->empty()) return UsageError("--interface needs a device");
      settings.interfaceSwitch = true;
      settings.interfaceDevice = *device;
      given.add(kInterfaceOption);
    } else if (const std::optional<std::string> layout = OptionValue(args, i, kLayoutOption)) {
      if (layout->empty()) return UsageError("--layout needs a file");
      settings.layoutFile = *layout;
      given.add(kLayoutOption);
    } else if (const std::optional<std::string> checked =
                   OptionValue(args, i, kCheckLayoutOption)) {
      if (checked->empty()) return UsageError("--check-layout needs a file");
      // Shares the field with --layout; the clash check after the loop keeps one from silently
      // replacing the other.
      settings.layoutFile = *checked;
      settings.checkLayoutOnly = true;
      given.add(kCheckLayoutOption);
    } else if (const std::optional<std::string> trace = OptionValue(args, i, kTraceOption)) {
      if (trace->empty()) return UsageError("--trace needs a file");
      settings.traceFile = *trace;
      given.add(kTraceOption);
    } else if (const std::optional<std::string> state = OptionValue(args, i, kStateOption)) {
      if (state->empty()) return UsageError("--state needs a file");
      settings.stateFile = *state;
      given.add(kStateOption);
    } else {
      // Options without a value are compared whole, so "--no-monitor=1" also ends here. The
      // argument is escaped so that its control characters do not reach the terminal as they are.
      return UsageError("unknown argument '" + EscapeControlCharacters(arg) + "'");
    }
  }
  // Checked after the loop, since either option of a pair may come first; an unknown argument or a
  // missing value is therefore reported before a clash.
  if (const std::optional<std::string> clash = given.clash()) return UsageError(*clash);
  return settings;
}
