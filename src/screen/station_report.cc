// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/station_report.h"

#include <algorithm>

#include "core/console.h"
#include "core/key_assignments.h"
#include "screen/desk_drawing.h"
#include "station/element_kinds.h"
#include "station/table_limits.h"

namespace {

constexpr int kLastDrawnRow = 24;
/// The rows of an area's picture: the frame and what is inside.
constexpr int kLastAreaRow = 12;
/// The kind names' column, as wide as every file's report had it before the longer names came;
/// wider only for a station that uses a longer one.
constexpr size_t kNarrowestKindColumn = 20;
constexpr size_t kKindGap = 2;

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

size_t KindColumn(const Tables& tables) {
  size_t width = kNarrowestKindColumn;
  for (int key = 0; key <= kLastDrawnElementKey; ++key) {
    if (const ElementKind* kind =
            KindOfType(tables.elements[static_cast<size_t>(key)].elementType)) {
      width = std::max(width, kind->name.size() + kKindGap);
    }
  }
  return width;
}

/// "1 straight", and for an element of another area "1 in area 2 straight".
std::string StepText(const Station& station, size_t area, const Route& route, size_t step) {
  const int16_t element = route.stepElement[step];
  const int16_t stepArea = route.stepArea[step];
  const Tables tables = TablesOf(station, stepArea == 0 ? area : stepArea - 1u);
  const ElementKind* kind = KindOfType(tables.elements[static_cast<size_t>(element)].elementType);
  std::string text = std::to_string(element);
  if (stepArea != 0) text += " in area " + std::to_string(stepArea);
  return text + " " + std::string(kind->states()[static_cast<size_t>(route.stepState[step])].name);
}

std::string ElementLine(int key, const ElementEntry& element, const Tables& tables,
                        const Station& station, size_t area) {
  const ElementKind* kind = KindOfType(element.elementType);
  const std::string line =
      "  " + std::to_string(key) + "  " + Padded(std::string(kind->name), KindColumn(tables));
  if (HasSecondAddress(element.elementType)) {
    return line + "accessories " + std::to_string(element.firstAddress) + " and " +
           std::to_string(element.secondAddress);
  }
  if (element.elementType != element_type::kRouteKey) {
    return line + "accessory " + std::to_string(element.firstAddress);
  }
  const Route& route = tables.routes[static_cast<size_t>(desk_keys::RouteOfKey(key))];
  if (route.length == 0) return line + "sets nothing";
  std::string steps;
  for (size_t s = 1; s <= static_cast<size_t>(route.length); ++s) {
    steps += (s > 1 ? ", " : "") + StepText(station, area, route, s);
  }
  return line + "sets " + steps;
}

template <size_t N>
void AddSelection(std::string& legend, std::string& unused, const std::array<char, N>& keys,
                  std::span<const int16_t> addresses, std::string_view what) {
  for (size_t i = 0; i < N; ++i) {
    const int16_t address = addresses[i + 1];
    if (address == 0) {
      unused += std::string(unused.empty() ? "" : " ") + keys[i];
    } else {
      legend += "  " + std::string(1, keys[i]) + "  " + std::string(what) + " " +
                std::to_string(address) + "\n";
    }
  }
}

/// One line per digit key with an element; the keys without one go to `unused`.
void AddElements(std::string& report, std::string& unused, const Station& station, size_t area) {
  const Tables tables = TablesOf(station, area);
  for (int key = 0; key <= 9; ++key) {
    const ElementEntry& element = tables.elements[static_cast<size_t>(key)];
    if (KindOfType(element.elementType) == nullptr) {
      unused += std::string(unused.empty() ? "" : " ") + std::to_string(key);
      continue;
    }
    report += ElementLine(key, element, tables, station, area) + "\n";
  }
}

/// The width of the row numbers, which stand where the frame's side edges are so that the
/// ruled picture keeps to 80 columns.
constexpr int kRowNumberWidth = 2;
constexpr int kFirstRuledColumn = 2;
constexpr int kLastRuledColumn = 79;

/// The numbers of the screen columns that an element's column counts, tens above units.
void AddColumnRuler(std::string& report) {
  std::string tens(kRowNumberWidth, ' ');
  std::string units(kRowNumberWidth, ' ');
  for (int column = kFirstRuledColumn; column <= kLastRuledColumn; ++column) {
    tens += column % 10 == 0 ? static_cast<char>('0' + column / 10) : ' ';
    units += static_cast<char>('0' + column % 10);
  }
  while (tens.back() == ' ') tens.pop_back();
  report += tens + "\n" + units + "\n";
}

/// An area's rows 1 to 12, each after its screen row number, under the column numbers: a
/// symbol's row and column read off the picture.
void AddRuledArea(std::string& report, const Console& drawn) {
  AddColumnRuler(report);
  for (int row = 1; row <= kLastAreaRow; ++row) {
    std::string number = std::to_string(row);
    report += std::string(kRowNumberWidth - number.size(), ' ') + number +
              drawn.rowText(row, kFirstRuledColumn, kLastRuledColumn) + "\n";
  }
}

}  // namespace

std::string LayoutReport(const Station& station, std::string_view file,
                         const std::vector<LayoutProblem>& notes) {
  std::string report;
  std::string unused;
  const bool areas = station.areas.size() > 1;
  if (areas) {
    // Every area's picture with the keys of its elements; then the panels, which all share.
    for (size_t area = 0; area < station.areas.size(); ++area) {
      AddRuledArea(report, DrawnDesk(&station, area));
      report +=
          "\nKeys of area " + std::to_string(area + 1) + ", " + station.areas[area].name + ":\n";
      std::string unusedHere;
      AddElements(report, unusedHere, station, area);
      if (!unusedHere.empty()) report += "Keys that do nothing here: " + unusedHere + "\n";
      report += "\n";
    }
    const Console drawn = DrawnDesk(&station);
    for (int row = kLastAreaRow + 1; row <= kLastDrawnRow; ++row) {
      report += drawn.rowText(row) + "\n";
    }
  } else {
    const Console drawn = DrawnDesk(&station);
    AddRuledArea(report, drawn);
    report += "\n";
    for (int row = kLastAreaRow + 1; row <= kLastDrawnRow; ++row) {
      report += drawn.rowText(row) + "\n";
    }
  }

  const Tables tables = TablesOf(station);
  report += "\nKeys:\n";
  if (!areas) AddElements(report, unused, station, 0);
  AddSelection(report, unused, desk_keys::kLocomotives, tables.locoKeys, "locomotive");
  AddSelection(report, unused, desk_keys::kDecoders, tables.decoderAddresses, "decoder");
  report += "  F G H J  functions F1 to F4 of the selected decoder\n";
  report += "  X Y C V  faster, slower, stop and reverse, light of the selected locomotive\n";
  if (areas) report += "  PgDn PgUp  the next and the previous area\n";
  if (!unused.empty()) report += "Keys that do nothing here: " + unused + "\n";
  if (!notes.empty()) {
    report += "\nNotes:\n";
    for (const LayoutProblem& note : notes) report += "  " + FormatProblem(file, note) + "\n";
  }
  return report;
}
