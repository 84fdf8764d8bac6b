#include "loco/selection.h"

#include <array>

#include "core/desk.h"
#include "core/service_point.h"
#include "loco/loco_panel.h"

namespace {

constexpr int kAddressRow = 15;
constexpr int kAddressColumn = 66;

/// The selection keys in the order of the locomotive key table.
constexpr std::array<char, 10> kSelectionKeys = {'Q', 'W', 'E', 'R', 'T', 'Z', 'U', 'I', 'O', 'P'};

/// Position 1 to 10 in the key table, or 0 for a code that selects nothing.
int KeyTablePosition(int16_t keyCode) {
  for (int i = 0; i < static_cast<int>(kSelectionKeys.size()); ++i) {
    const char key = kSelectionKeys[i];
    if (keyCode == key || keyCode == key - 'A' + 'a') return i + 1;
  }
  return 0;
}

}  // namespace

void SelectLocomotive(Desk& desk, int16_t keyCode) {
  ServeEvents(desk);
  const int position = KeyTablePosition(keyCode);
  if (position == 0) return;
  ServeEvents(desk);
  desk.loco.selected = desk.tables.locoKeys[position];
  ServeEvents(desk);
  ShowSelection(desk);
}

void ShowSelection(Desk& desk) {
  const int16_t address = desk.loco.selected;
  ServeEvents(desk);
  desk.console.placeCursor(kAddressRow, kAddressColumn);
  // The blank after the number clears the second digit of a longer address shown before.
  desk.console.writeInteger(address);
  desk.console.endLine();
  ServeEvents(desk);
  DrawDial(desk, desk.loco.records[address].speedStep);
  ServeEvents(desk);
  DrawLightIndicator(desk, desk.loco.records[address].light == 'E');
}
