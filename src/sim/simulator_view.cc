#include "sim/simulator_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/cp437.h"

namespace sim {

namespace {

struct Colours {
  int foreground;
  int background;
};
constexpr Colours kPlain = {0, 7};
constexpr Colours kTitle = {15, 1};
constexpr Colours kHeading = {1, 7};
constexpr Colours kWarning = {15, 4};
constexpr Colours kPowerOn = {15, 2};
constexpr Colours kEnergised = {0, 6};
constexpr Colours kDiverging = {4, 7};
constexpr Colours kStraight = {2, 7};

constexpr int kTableTop = 7;
constexpr int kTableRows = 8;
constexpr int kTraceTop = 17;
constexpr int kTraceRows = 8;
constexpr int kLocoColumn = 2;
constexpr int kDecoderColumn = 28;
constexpr int kAccessoryColumn = 50;
constexpr int kAccessoriesPerRow = 5;
constexpr uint8_t kFunctionOnGlyph = 1;  // the face the desk shows for a function that is on
constexpr uint8_t kFunctionOffGlyph = 250;

// Text that would run past column 80 is cut there: the console would wrap it to the next row.
void Put(Console& console, int row, int column, std::string_view utf8, Colours colours = kPlain) {
  std::string codes = Cp437FromUtf8(utf8);
  codes.resize(std::min<size_t>(codes.size(), Console::kColumns - column + 1));
  console.setColours(colours.foreground, colours.background);
  console.placeCursor(row, column);
  console.writeCodes(codes);
}

std::string Format(const char* format, auto... values) {
  char text[96];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

long Milliseconds(double seconds) {
  return std::lround(seconds * 1000.0);
}

void DrawTitle(Console& console, const std::string& device) {
  Put(console, 1, 1, std::string(Console::kColumns, ' '), kTitle);
  Put(console, 1, 2, "stellpult-sim · virtual command interface", kTitle);
  const std::string where = "device " + device + " ";
  const int column = std::max(46, Console::kColumns + 1 - static_cast<int>(where.size()));
  Put(console, 1, column, where, kTitle);
}

void DrawStatus(Console& console, const Simulator& simulator, double now) {
  const LayoutModel& layout = simulator.layout();
  Put(console, 3, 2, "Power");
  switch (layout.power()) {
    case TrackPower::kUnknown:
      Put(console, 3, 8, " unknown ");
      break;
    case TrackPower::kGo:
      Put(console, 3, 8, " GO ", kPowerOn);
      break;
    case TrackPower::kStop:
      Put(console, 3, 8, " STOP ", kWarning);
      break;
  }
  Put(console, 3, 20, "Solenoid");
  if (const auto& solenoid = layout.solenoid()) {
    const double on = now - solenoid->since;
    Put(console, 3, 29,
        Format(" %d %c on %ld ms ", solenoid->accessory, solenoid->position, Milliseconds(on)),
        on > layout.coilLimit() ? kWarning : kEnergised);
  } else {
    Put(console, 3, 29, " off ");
  }
  const long long warnings = simulator.warningCount();
  Put(console, 3, 64, Format(" warnings %lld ", warnings), warnings > 0 ? kWarning : kPlain);
}

// The rows of one table; when there are more than fit, the last row tells how many are left.
template <typename Map, typename Draw>
void DrawRows(Console& console, int column, const Map& entries, Draw draw) {
  int row = kTableTop;
  int left = static_cast<int>(entries.size());
  for (const auto& [address, state] : entries) {
    if (row == kTableTop + kTableRows - 1 && left > 1) {
      Put(console, row, column, Format("   + %d more", left));
      return;
    }
    draw(row++, address, state);
    --left;
  }
}

void DrawLocos(Console& console, const LayoutModel& layout) {
  Put(console, 5, kLocoColumn, "Locomotives", kHeading);
  Put(console, 6, kLocoColumn, "addr step dir light");
  DrawRows(console, kLocoColumn, layout.locos(), [&](int row, int address, const LocoState& loco) {
    Put(console, row, kLocoColumn,
        Format("%4d %4d  %s  %s", address, loco.step, loco.forward ? "fwd" : "rev",
               loco.light ? "on" : "off"));
  });
}

void DrawDecoders(Console& console, const LayoutModel& layout) {
  Put(console, 5, kDecoderColumn, "Decoders", kHeading);
  Put(console, 6, kDecoderColumn, "addr F1 F2 F3 F4");
  DrawRows(console, kDecoderColumn, layout.decoders(), [&](int row, int address, int bits) {
    Put(console, row, kDecoderColumn, Format("%4d", address));
    for (int f = 1; f <= 4; ++f) {
      console.placeCursor(row, kDecoderColumn + 3 * f + 2);
      console.writeChar(FunctionBitOn(bits, f) ? kFunctionOnGlyph : kFunctionOffGlyph);
    }
  });
}

void DrawAccessories(Console& console, const LayoutModel& layout) {
  Put(console, 5, kAccessoryColumn, "Accessories", kHeading);
  Put(console, 6, kAccessoryColumn, "addr and position");
  const auto& energised = layout.solenoid();
  const int capacity = kTableRows * kAccessoriesPerRow;
  const int count = static_cast<int>(layout.accessories().size());
  int index = 0;
  for (const auto& [address, position] : layout.accessories()) {
    const int row = kTableTop + index / kAccessoriesPerRow;
    const int column = kAccessoryColumn + 6 * (index % kAccessoriesPerRow);
    if (index == capacity - 1 && count > capacity) {
      Put(console, row, column, Format("+%d", count - index));
      return;
    }
    const bool on = energised && energised->accessory == address;
    Put(console, row, column, Format("%3d", address), on ? kEnergised : kPlain);
    Put(console, row, column + 4, std::string(1, position),
        on                ? kEnergised
        : position == 'R' ? kDiverging
                          : kStraight);
    ++index;
  }
}

void DrawTrace(Console& console, const Simulator& simulator) {
  Put(console, 16, 2, "Last commands", kHeading);
  Put(console, 16, 16, "(ms since start, bytes, meaning)");
  const auto& recent = simulator.recent();
  const size_t shown = std::min<size_t>(recent.size(), kTraceRows);
  for (size_t i = 0; i < shown; ++i) {
    const TraceEntry& entry = recent[recent.size() - shown + i];
    const int row = kTraceTop + static_cast<int>(i);
    if (entry.warning) {
      Put(console, row, 1, std::string(Console::kColumns, ' '), kWarning);
      Put(console, row, 2, Format("%9ld  ", Milliseconds(entry.t)) + entry.text, kWarning);
    } else {
      Put(console, row, 2,
          Format("%9ld  %-7s ", Milliseconds(entry.t), entry.bytes.c_str()) + entry.text);
    }
  }
}

}  // namespace

void DrawSimulatorView(const Simulator& simulator, double now, const std::string& device,
                       const std::string& link, Console& console) {
  console.setColours(kPlain.foreground, kPlain.background);
  console.clear();
  DrawTitle(console, device);
  DrawStatus(console, simulator, now);
  DrawLocos(console, simulator.layout());
  DrawDecoders(console, simulator.layout());
  DrawAccessories(console, simulator.layout());
  DrawTrace(console, simulator);
  std::string footer =
      Format("q quits · coil limit %ld ms", Milliseconds(simulator.layout().coilLimit()));
  if (!link.empty()) footer += " · link " + link;
  Put(console, 25, 2, footer);
}

}  // namespace sim
