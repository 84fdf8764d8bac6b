// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/layout_option.h"

#include <memory>
#include <string>

#include "screen/builtin_station.h"
#include "screen/station_report.h"
#include "station/station.h"
#include "station/station_file.h"
#include "station/station_printer.h"

// Settles which station the desk runs with, or ends the program early. A failed load is answered
// before either option is looked at, and with both options set the check wins over the print.
// Without a layout file, settings.station stays as it was.
std::optional<CommandLineExit> ApplyLayoutFile(Settings& settings) {
  if (settings.layoutFile.empty()) {
    if (settings.printLayoutOnly) return CommandLineExit{0, PrintLayout(BuiltinStation())};
    return std::nullopt;
  }
  LayoutLoad load = LoadLayoutFile(settings.layoutFile);
  if (!load.station) {
    return CommandLineExit{2, ProblemLines("stellpult", settings.layoutFile, load.errors)};
  }
  if (settings.checkLayoutOnly) {
    return CommandLineExit{0, LayoutReport(*load.station, settings.layoutFile, load.notes)};
  }
  if (settings.printLayoutOnly) return CommandLineExit{0, PrintLayout(*load.station)};
  settings.layoutNotes = NoteLines("stellpult", settings.layoutFile, load.notes);
  // The station is moved out of load here, so whatever reads it, such as the report and the print,
  // has to come earlier.
  settings.station = std::make_shared<const Station>(std::move(*load.station));
  return std::nullopt;
}
