// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulator_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/cp437.h"
#include "core/key_assignments.h"
#include "screen/desk_drawing.h"
#include "screen/screen_writer.h"
#include "screen/state_cells.h"
#include "station/element_kinds.h"
#include "station/table_limits.h"

namespace sim {

namespace {

// Paints the simulator's state into a text console: an area's diagram on top, and below it the
// title, status, warnings, stray accessories, locomotives, decoders and the latest trace entries.
// DrawSimulatorView clears the console and redraws all of it from the simulator on each call, so
// nothing is carried over from the last frame. DrawAreaView paints one diagram alone, for a caller
// that stacks several areas. Rows and columns count from 1, and the text goes through Put, which
// converts it from UTF-8 and cuts it at the right edge.
constexpr Colours kPlain = kDeskColours;
constexpr Colours kTitle = {15, 1};
constexpr Colours kHeading = {1, 7};
constexpr Colours kWarning = {15, 4};
constexpr Colours kPowerOn = {15, 2};
constexpr Colours kEnergised = {0, 6};

// The diagram takes rows 1 to 12 as on the desk; the simulator's own lines are below it.
constexpr int kTitleRow = kAreaRows + 1;
constexpr int kStatusRow = 14;
constexpr int kSolenoidColumn = 27;
constexpr int kCoilLimitColumn = 62;
constexpr int kWarningRow = 15;
constexpr int kStrayRow = 16;
constexpr int kHeadingRow = 17;
constexpr int kLocoTop = 18;
// Locomotives fill rows 18 to 21, right up to the decoder heading on row 22; a fifth row here
// would be overwritten by it.
constexpr int kLocoRows = 4;
constexpr int kDecoderHeadingRow = 22;
constexpr int kDecoderTop = 23;
constexpr int kDecoderRows = 3;
constexpr int kTraceTop = 18;
// Rows 18 to 25, beside the locomotives and decoders. Those must end before column 28, where the
// coloured band of a warning row begins.
constexpr int kTraceRows = 8;
constexpr int kTraceColumn = 29;
constexpr uint8_t kFunctionOnGlyph = 1;  // the face the desk shows for a function that is on
constexpr uint8_t kFunctionOffGlyph = 250;
/// What the state cells of an element in an impossible position show.
constexpr uint8_t kFaultGlyph = 'X';

// Text that would run past column 80 is cut there: the console would wrap it to the next row.
void Put(Console& console, int row, int column, std::string_view utf8, Colours colours = kPlain) {
  std::string codes = Cp437FromUtf8(utf8);
  // Cut after the conversion, when one code is one screen cell. From column 76 of 80, 80 - 76 + 1
  // = 5 codes remain. The column must lie on the screen: far past the edge the difference turns
  // negative, and the cast would make it a huge size that cuts nothing.
  codes.resize(std::min<size_t>(codes.size(), static_cast<size_t>(Console::kColumns - column + 1)));
  WriteCodes(console, row, column, codes, colours);
}

// Fills the whole row, so it has to come before the text of that row, which it would otherwise
// wipe out.
void Band(Console& console, int row, Colours colours) {
  Put(console, row, 1, std::string(Console::kColumns, ' '), colours);
}

std::string Format(const char* format, auto... values) {
  // Holds 95 characters and the closing null; snprintf drops the rest. Texts of open length, such
  // as paths and warning details, are therefore appended to the result instead of being passed in
  // as values.
  char text[96];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The way back from Cp437FromUtf8: text that was cut by cells becomes UTF-8 again, as Put expects
// it.
std::string Encoded(std::string_view codes) {
  std::string utf8;
  for (const char code : codes) AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(code)));
  return utf8;
}

long Milliseconds(double seconds) {
  return std::lround(seconds * 1000.0);
}

/// Every state cell of the element on `key`, as the desk would write it, in `colours`.
void DrawCells(Console& console, const ElementEntry& entry, const KindState& state, Colours colours,
               std::optional<uint8_t> glyph = std::nullopt) {
  // Each cell is a copy, so replacing its code with `glyph` leaves the kind's shared state table
  // as it was.
  for (StateCell cell : state.cells) {
    // Row 0 marks an entry with no place on the screen.
    if (cell.row == 0) continue;
    if (glyph) cell.code = *glyph;
    DrawStateCell(console, entry, cell, colours);
  }
}

// Writes over the cells that DrawDesk has already painted. Kinds without states have nothing to
// show and are left alone.
void DrawElementState(Console& console, const Simulator& simulator, size_t area, int key) {
  const StationState& station = simulator.station();
  const ElementEntry& entry = station.element(key, area);
  // Every state of a kind writes the same cells; its first state names them.
  const ElementKind* kind = KindOfType(entry.elementType);
  if (kind == nullptr || kind->states().empty()) return;
  const KindState* cells = &kind->states().front();
  const auto& solenoid = simulator.interfaceState().solenoid();
  const bool energised = solenoid && station.switches(key, solenoid->accessory, area);
  const Colours colours = energised ? kEnergised : kPlain;
  const ElementView view = station.view(key, area);
  switch (view.shown) {
    case ElementView::Shown::kBlank:
      // Even with no position to show, the cells are filled with spaces in the energised colours,
      // so a solenoid that is on can be seen on the diagram.
      if (energised) DrawCells(console, entry, *cells, colours, ' ');
      break;
    case ElementView::Shown::kState:
      DrawCells(console, entry, *StateOf(*kind, view.state), colours);
      break;
    case ElementView::Shown::kFault:
      // A fault keeps the warning colours even while its solenoid is on.
      DrawCells(console, entry, *cells, kWarning, kFaultGlyph);
      break;
  }
}

// An area's picture, with its name in the top edge as on the desk.
void DrawDiagram(Console& console, const Simulator& simulator, size_t area) {
  PutColoursInForce(console, kPlain);
  ElementTable elements{};
  // The table is built from the simulator's station for this area, so the desk's own drawing code
  // can be used unchanged.
  for (int key = 0; key < kElements; ++key) elements[key] = simulator.station().element(key, area);
  DrawDesk(console, simulator.tables(), elements, simulator.stationFile().get(), area);
  for (int key = 0; key <= kLastDrawnElementKey; ++key) {
    DrawElementState(console, simulator, area, key);
  }
}

// Counts screen cells, not bytes: "·" takes two bytes in UTF-8 but one cell. Layout sums must use
// this and not size().
size_t Width(std::string_view utf8) {
  return Cp437FromUtf8(utf8).size();
}

/// The title, and where one area of several is shown, how to see them all: that is kept
/// whole, the device and link cut before it.
void DrawTitle(Console& console, const Simulator& simulator, const std::string& device,
               const std::string& link, bool everyAreaShown) {
  Band(console, kTitleRow, kTitle);
  std::string title = " stellpult-sim · device " + device;
  if (!link.empty()) title += " · link " + link;
  const size_t areas = simulator.station().areaCount();
  std::string right = "q quits ";
  if (areas > 1 && !everyAreaShown) {
    right = Format("%d rows show all %d areas  ", RowsForEveryArea(simulator),
                   static_cast<int>(areas)) +
            right;
    // The 2 keeps a gap before the hint. For "37 rows show all 2 areas  q quits ", 34 cells wide,
    // the title gets 80 - 34 - 2 = 44. A longer title first loses its link, and is cut only if it
    // is still too long.
    const size_t room = Console::kColumns - Width(right) - 2;
    if (Width(title) > room) title = " stellpult-sim · device " + device;
    if (Width(title) > room) title = Encoded(Cp437FromUtf8(title).substr(0, room));
  }
  Put(console, kTitleRow, 1, title, kTitle);
  // Without the rows hint the title is not shortened, and a long one pushes out "q quits" instead.
  // Right-aligned, that text of 8 cells starts at column 73.
  if (Width(title) + Width(right) + 2 <= Console::kColumns) {
    Put(console, kTitleRow, Console::kColumns + 1 - static_cast<int>(Width(right)), right, kTitle);
  }
}

std::string ElementNote(const StationState& station, int accessory) {
  const std::optional<int> key = station.elementOf(accessory);
  // This return must come before areaOf() is dereferenced below, which counts on the accessory
  // having an element.
  if (!key) return " · no element";
  if (station.areaCount() < 2) return Format(" · element %d", *key);
  return Format(" · element %d of area %d", *key, static_cast<int>(*station.areaOf(accessory)) + 1);
}

void DrawStatus(Console& console, const Simulator& simulator, double now) {
  const InterfaceState& interface = simulator.interfaceState();
  Put(console, kStatusRow, 2, "Power");
  switch (interface.power()) {
    case TrackPower::kUnknown:
      Put(console, kStatusRow, 8, " unknown ");
      break;
    case TrackPower::kGo:
      Put(console, kStatusRow, 8, " GO ", kPowerOn);
      break;
    case TrackPower::kStop:
      Put(console, kStatusRow, 8, " STOP ", kWarning);
      break;
  }
  Put(console, kStatusRow, 18, "Solenoid");
  size_t end = kSolenoidColumn;  // the column after the solenoid's field
  if (const auto& solenoid = interface.solenoid()) {
    const double on = now - solenoid->since;
    const std::string field =
        Format(" %d %c on %ld ms", solenoid->accessory, solenoid->position, Milliseconds(on)) +
        ElementNote(simulator.station(), solenoid->accessory) + " ";
    // Strictly more than the limit: with 1500 ms, a solenoid on for exactly 1.5 s still has the
    // energised colours.
    Put(console, kStatusRow, kSolenoidColumn, field,
        on > interface.coilLimit() ? kWarning : kEnergised);
    end += Width(field);
  } else {
    Put(console, kStatusRow, kSolenoidColumn, " off ");
    end += Width(" off ");
  }
  // After the solenoid's field, however long its element's note: shorter where it would run on
  // past the last column, and left out where even that does not fit.
  const long limit = Milliseconds(interface.coilLimit());
  // " off " ends the field at column 32, so the limit stays at 62. A field of 38 cells gives end
  // 65 and column 67: "coil limit 1500 ms" would reach column 84, while "limit 1500 ms" ends at 79
  // and is used.
  const int column = std::max(kCoilLimitColumn, static_cast<int>(end) + 2);
  for (const std::string& text :
       {Format("coil limit %ld ms", limit), Format("limit %ld ms", limit)}) {
    if (column + static_cast<int>(Width(text)) - 1 <= Console::kColumns) {
      Put(console, kStatusRow, column, text);
      break;
    }
  }
}

void DrawWarnings(Console& console, const Simulator& simulator) {
  const long long count = simulator.warningCount();
  if (count == 0) {
    Put(console, kWarningRow, 2, "Warnings  none");
    return;
  }
  Band(console, kWarningRow, kWarning);
  Put(console, kWarningRow, 2, Format("Warnings %lld  ", count) + simulator.latestWarning(),
      kWarning);
}

// The mismatch this view exists to show: the desk switches an accessory the station lacks.
void DrawStray(Console& console, const StationState& station) {
  const auto& stray = station.strayAccessories();
  if (stray.empty()) {
    Put(console, kStrayRow, 2, "Accessories without an element  none");
    return;
  }
  std::string list = "Accessories without an element ";
  // Addresses that run past the last column are cut off by Put, so a long list shows only its
  // beginning.
  for (const auto& [address, position] : stray) list += Format(" %d %c", address, position);
  Band(console, kStrayRow, kWarning);
  Put(console, kStrayRow, 2, list, kWarning);
}

// `addresses` is read from index 1 and `keys` from 0, so a match at addresses[3] gives keys[2]. N
// is deduced from `keys`, as it cannot be from N + 1. The first match wins, and an address on no
// key gives a space, which keeps the columns aligned.
template <size_t N>
char KeyOf(const std::array<int16_t, N + 1>& addresses, const std::array<char, N>& keys,
           int address) {
  for (size_t i = 1; i <= N; ++i) {
    if (addresses[i] == address) return keys[i - 1];
  }
  return ' ';
}

void DrawLocos(Console& console, const Simulator& simulator) {
  const InterfaceState& interface = simulator.interfaceState();
  Put(console, kHeadingRow, 2, "Locomotives", kHeading);
  int row = kLocoTop;
  for (const int address : interface.recentLocos()) {
    if (row == kLocoTop + kLocoRows) break;
    // at() throws for an unknown address, so each address in recentLocos() needs its entry in
    // locos(). The decoders below rely on the same rule.
    const LocoState& loco = interface.locos().at(address);
    const char key = KeyOf(simulator.tables().locoKeys, desk_keys::kLocomotives, address);
    Put(console, row++, 2,
        Format("%c %2d step %2d %s%s", key, address, loco.step, loco.forward ? "fwd" : "rev",
               loco.light ? " light" : ""));
  }
}

void DrawDecoders(Console& console, const Simulator& simulator) {
  const InterfaceState& interface = simulator.interfaceState();
  Put(console, kDecoderHeadingRow, 2, "Decoders", kHeading);
  int row = kDecoderTop;
  for (const int address : interface.recentDecoders()) {
    if (row == kDecoderTop + kDecoderRows) break;
    const int bits = interface.decoders().at(address);
    const char key = KeyOf(simulator.tables().decoderAddresses, desk_keys::kDecoders, address);
    Put(console, row, 2, Format("%c %2d", key, address));
    for (int f = 1; f <= 4; ++f) {
      // The labels stand at columns 7, 11, 15 and 19, each with its glyph two columns on, so the
      // last ends at 21, clear of the trace.
      const int column = 3 + 4 * f;
      Put(console, row, column, Format("F%d", f));
      // The glyphs are code page 437 codes, not UTF-8, so they bypass the conversion in Put.
      WriteCode(console, row, column + 2,
                FunctionBitOn(bits, f) ? kFunctionOnGlyph : kFunctionOffGlyph, kPlain);
    }
    ++row;
  }
}

void DrawTrace(Console& console, const Simulator& simulator) {
  Put(console, kHeadingRow, kTraceColumn, "Last commands", kHeading);
  Put(console, kHeadingRow, kTraceColumn + 14, "(ms since start, bytes, meaning)");
  const auto& recent = simulator.recent();
  const size_t shown = std::min<size_t>(recent.size(), kTraceRows);
  for (size_t i = 0; i < shown; ++i) {
    // Picks the newest entries with the oldest of them on top: of 64 entries, indexes 56 to 63
    // fill the eight rows.
    const TraceEntry& entry = recent[recent.size() - shown + i];
    const int row = kTraceTop + static_cast<int>(i);
    const std::string text =
        entry.warning ? Format("%8ld  ", Milliseconds(entry.t)) + entry.text
                      : Format("%8ld %-6s ", Milliseconds(entry.t), entry.bytes.c_str()) +
                            entry.text + (entry.stray ? ", no element" : "");
    if (entry.warning || entry.stray) {
      // Starts one column early as a margin. Put cuts the 80 spaces to the 53 cells from column 28
      // on, so the lists on the left stay untouched.
      Put(console, row, kTraceColumn - 1, std::string(Console::kColumns, ' '), kWarning);
    }
    Put(console, row, kTraceColumn, text, entry.warning || entry.stray ? kWarning : kPlain);
  }
}

}  // namespace

// Each area adds its diagram rows, while the lines below the diagram are needed once. With 12
// diagram rows and a console of 25, two areas take 24 + 13 = 37.
int RowsForEveryArea(const Simulator& simulator) {
  const int areas = static_cast<int>(simulator.station().areaCount());
  return areas < 2 ? Console::kRows : areas * kAreaRows + (Console::kRows - kAreaRows);
}

void DrawAreaView(const Simulator& simulator, size_t area, Console& console) {
  PutColoursInForce(console, kPlain);
  ClearScreen(console);
  DrawDiagram(console, simulator, area);
}

// `everyAreaShown` changes only the title's hint. The diagram is painted either way, and a caller
// that stacks the areas takes just the rows below it from this console.
void DrawSimulatorView(const Simulator& simulator, double now, const std::string& device,
                       const std::string& link, Console& console, bool everyAreaShown) {
  PutColoursInForce(console, kPlain);
  ClearScreen(console);
  // Of a station of several areas, the one whose accessory was switched last.
  DrawDiagram(console, simulator, simulator.station().lastSwitchedArea());
  DrawTitle(console, simulator, device, link, everyAreaShown);
  DrawStatus(console, simulator, now);
  DrawWarnings(console, simulator);
  DrawStray(console, simulator.station());
  DrawLocos(console, simulator);
  DrawDecoders(console, simulator);
  DrawTrace(console, simulator);
}

}  // namespace sim
