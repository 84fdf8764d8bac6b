// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_identity.h"

#include "station/station.h"

// Falls back from the station's own name to the joined names of its areas and then to the layout
// file's name, each used when the one before is empty. Unnamed areas are passed over without
// leaving a stray comma, and a path loses its directories: "layouts/x.toml" gives "x.toml".
std::string StationIdentity(const Station* station, std::string_view layoutFile) {
  if (station == nullptr) return "Bahnhof Lindenbrunn";
  if (!station->name.empty()) return station->name;
  std::string names;
  for (const StationArea& area : station->areas) {
    if (area.name.empty()) continue;
    if (!names.empty()) names += ", ";
    names += area.name;
  }
  if (!names.empty()) return names;
  const size_t slash = layoutFile.rfind('/');
  return std::string(slash == std::string_view::npos ? layoutFile : layoutFile.substr(slash + 1));
}
