#include "core/command_line.h"

#include <string_view>

#include "core/escaped_text.h"

namespace {

constexpr std::string_view kUsage =
    "Aufruf: stellpult [--interface GERÄT] [--no-monitor] [--help] [--version]\n";

constexpr std::string_view kHelp =
    "Stellpult für eine digitale Modellbahn: zeigt den Stellpult im Terminal und sendet jeden\n"
    "Tastendruck als Befehl an die Zentrale.\n"
    "\n"
    "  --interface GERÄT, --interface=GERÄT\n"
    "                     jeden Befehl über GERÄT (z. B. /dev/serial/by-id/…) an die\n"
    "                     Zentrale senden; ohne diese Angabe bleibt die Schnittstelle aus\n"
    "  --no-monitor       die Befehle nicht in Zeile 25 anzeigen\n"
    "  --help             diese Hilfe anzeigen und beenden\n"
    "  --version          die Version anzeigen und beenden\n"
    "\n"
    "Tasten: F1 Nothalt, F2 Weiterfahrt, F10 oder Strg+C Nothalt und Ende.\n"
    "Das Terminal braucht 80 × 25 Zeichen.\n"
    "\n"
    "Exit-Status:\n"
    "  0    nach F10, Strg+C oder einem Signal (SIGTERM, SIGHUP, SIGINT)\n"
    "  1    das Terminal ließ sich nicht einrichten\n"
    "  2    falscher Aufruf, oder Ein- oder Ausgabe ist kein nutzbares Terminal\n"
    "  sonst die Fehlernummer eines Fehlerendes, z. B. 68: Gerät nicht verfügbar oder belegt\n"
    "\n"
    "Ausführlich: man stellpult\n";

constexpr std::string_view kInterfaceOption = "--interface";

CommandLineExit UsageError(const std::string& complaint) {
  return {2, "stellpult: " + complaint + "\n" + std::string(kUsage) +
                 "„stellpult --help“ gibt weitere Informationen.\n"};
}

}  // namespace

std::variant<Settings, CommandLineExit> ParseCommandLine(const std::vector<std::string>& args,
                                                         const std::string& version) {
  Settings settings;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") return CommandLineExit{0, std::string(kUsage) + std::string(kHelp)};
    if (arg == "--version") return CommandLineExit{0, "stellpult " + version + "\n"};
    if (arg == "--no-monitor") {
      settings.monitorSwitch = false;
    } else if (arg == kInterfaceOption || arg.starts_with(std::string(kInterfaceOption) + "=")) {
      std::string device;
      if (arg.size() > kInterfaceOption.size()) {
        device = arg.substr(kInterfaceOption.size() + 1);
      } else if (i + 1 < args.size()) {
        device = args[++i];
      }
      if (device.empty()) return UsageError("--interface braucht ein Gerät");
      settings.interfaceSwitch = true;
      settings.interfaceDevice = device;
    } else {
      return UsageError("unbekanntes Argument „" + EscapeControlCharacters(arg) + "“");
    }
  }
  return settings;
}
