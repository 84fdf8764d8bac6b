// SPDX-License-Identifier: GPL-3.0-or-later
// Keys A, S, D select one of the three function decoders and F, G, H, J toggle its functions
// F1 to F4; the panel shows the selected decoder's address and one indicator per function.
#include "layout/decoder_panel.h"

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "core/waits.h"
#include "layout/layout_desk.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "screen/screen_writer.h"

namespace {

constexpr int kFunctions = 4;
constexpr int kFaceCode = 1;  // ☺ for a function that is on
constexpr int kBlankCode = 32;
constexpr int kAddressRow = 15;
// The address's leading blank covers the colon of "Sonderfkt-Nr:".
constexpr int kAddressColumn = 15;

// Every code that is neither A nor S selects the last decoder.
int16_t DecoderForKey(int16_t keyCode) {
  const int position = desk_keys::PositionOf(keyCode, desk_keys::kDecoders);
  return static_cast<int16_t>(position == 0 ? kDecoders : position);
}

/// 0 for a key that names no function.
int16_t FunctionForKey(int16_t keyCode) {
  return static_cast<int16_t>(desk_keys::PositionOf(keyCode, desk_keys::kFunctions));
}

void ShowFunction(LayoutDesk& desk, int function) {
  const SharedTables& tables = desk.station.tables;
  WriteCode(desk.console, tables.indicatorRow[function], tables.indicatorColumn[function],
            desk.layout.decoders.functionState[function] == 1 ? kFaceCode : kBlankCode,
            kDeskColours);
}

int16_t FunctionBitsFromStates(const DecoderState& decoders) {
  int16_t bits = 0;
  for (int function = 1; function <= kFunctions; ++function) {
    bits = static_cast<int16_t>(bits + decoders.functionState[function] * FunctionBit(function));
  }
  return bits;
}

}  // namespace

void SelectDecoder(LayoutDesk& desk, int16_t keyCode) {
  ServeEvents(desk);
  DecoderState& decoders = desk.layout.decoders;
  const int16_t decoder = DecoderForKey(keyCode);
  // Address 0: the station puts no decoder on this key.
  if (desk.station.tables.decoderAddresses[decoder] == 0) return;
  decoders.selected = decoder;
  decoders.selectedAddress = desk.station.tables.decoderAddresses[decoder];
  ServeEvents(desk);
  const int16_t bits = decoders.functionBits[decoders.selected];
  for (int function = 1; function <= kFunctions; ++function) {
    decoders.functionState[function] = static_cast<int16_t>((bits / FunctionBit(function)) % 2);
  }
  for (int function = 1; function <= kFunctions; ++function) {
    ServeEvents(desk);
    ShowFunction(desk, function);
  }
  ServeEvents(desk);
  WriteInteger(desk.console, kAddressRow, kAddressColumn, decoders.selectedAddress, kDeskColours);
}

void ToggleFunction(LayoutDesk& desk, int16_t keyCode) {
  ServeEvents(desk);
  const int16_t function = FunctionForKey(keyCode);
  if (function == 0) return;
  ServeEvents(desk);
  DecoderState& decoders = desk.layout.decoders;
  int16_t& state = decoders.functionState[function];
  state = state == 1 ? 0 : 1;
  ShowFunction(desk, function);
  ServeEvents(desk);
  decoders.functionBits[decoders.selected] = FunctionBitsFromStates(decoders);
  ServeEvents(desk);
  RunningFlagWait(desk);
  ServeEvents(desk);
  SendCommand(desk,
              FunctionCommand(decoders.selectedAddress, decoders.functionBits[decoders.selected]));
}

void ClearDecoderFunctions(LayoutDesk& desk) {
  for (size_t i = 1; i < desk.station.tables.decoderAddresses.size(); ++i) {
    desk.layout.decoders.functionBits[i] = 0;
  }
}
