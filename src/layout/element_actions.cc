// SPDX-License-Identifier: GPL-3.0-or-later
// The state cells and solenoid commands of each element type, as data. Cells are (row, column)
// from the element's origin; the cells are the gaps the symbols leave open: the track beyond a
// turnout junction, the branch above or below it, the two-cell signal window and the three legs
// of the three-way junction.
#include "core/service_point.h"
#include "layout/element_action_cases.h"
#include "layout/elements.h"
#include "layout/layout_desk.h"
#include "screen/tables.h"

namespace {

using element_type::kSignalOneGreen;
using element_type::kSignalTwoGreen;
using element_type::kThreeWayTurnout;
using element_type::kTurnoutDown;
using element_type::kTurnoutUp;
using element_type::kTwoAddressSignal;

constexpr uint8_t kBlank = 32;
constexpr uint8_t kVertical = 186;    // ║ the branch track
constexpr uint8_t kHorizontal = 205;  // ═ the straight track
constexpr uint8_t kLampGreen = 'G';
constexpr uint8_t kLampRed = 'R';

constexpr SolenoidCommand kFirstR{Drive::kFirst, 'R'};
constexpr SolenoidCommand kFirstG{Drive::kFirst, 'G'};
constexpr SolenoidCommand kSecondR{Drive::kSecond, 'R'};
constexpr SolenoidCommand kSecondG{Drive::kSecond, 'G'};

// States: 0 straight, 1 diverging.
constexpr ActionCase kTurnoutCases[] = {
    {kTurnoutDown, 0, {{{2, 5, kHorizontal}, {3, 3, kBlank}}}, {kFirstG}},
    {kTurnoutDown, 1, {{{2, 5, kBlank}, {3, 3, kVertical}}}, {kFirstR}},
    {kTurnoutUp, 0, {{{2, 1, kHorizontal}, {1, 3, kBlank}}}, {kFirstG}},
    {kTurnoutUp, 1, {{{2, 1, kBlank}, {1, 3, kVertical}}}, {kFirstR}},
};

// States: 0 clear, 1 stop. The window shows the lamps: a second green only on type 5.
constexpr ActionCase kSignalCases[] = {
    {kSignalOneGreen, 0, {{{2, 3, kLampGreen}, {2, 4, kBlank}}}, {kFirstG}},
    {kSignalTwoGreen, 0, {{{2, 3, kLampGreen}, {2, 4, kLampGreen}}}, {kFirstG}},
    {kSignalOneGreen, 1, {{{2, 3, kLampRed}, {2, 4, kBlank}}}, {kFirstR}},
    {kSignalTwoGreen, 1, {{{2, 3, kLampRed}, {2, 4, kBlank}}}, {kFirstR}},
};

// States: 0 clear, 1 stop, 2 clear with the second lamp. The second address is only ever
// switched to "G"; clear with one lamp sends "R" then "G" to the first address.
constexpr ActionCase kTwoAddressSignalCases[] = {
    {kTwoAddressSignal, 0, {{{2, 3, kLampGreen}, {2, 4, kBlank}}}, {kFirstR, kFirstG}},
    {kTwoAddressSignal, 1, {{{2, 3, kLampRed}, {2, 4, kBlank}}}, {kFirstR}},
    {kTwoAddressSignal, 2, {{{2, 3, kLampGreen}, {2, 4, kLampGreen}}}, {kFirstG, kSecondG}},
};

// States: 0 upper branch, 1 straight, 2 lower branch. The drive that goes to "G" is always
// commanded before the one that goes to "R".
constexpr ActionCase kThreeWayTurnoutCases[] = {
    {kThreeWayTurnout,
     0,
     {{{1, 3, kVertical}, {2, 1, kBlank}, {3, 3, kBlank}}},
     {kSecondG, kFirstR}},
    {kThreeWayTurnout,
     1,
     {{{1, 3, kBlank}, {2, 1, kHorizontal}, {3, 3, kBlank}}},
     {kSecondG, kFirstG}},
    {kThreeWayTurnout,
     2,
     {{{1, 3, kBlank}, {2, 1, kBlank}, {3, 3, kVertical}}},
     {kFirstG, kSecondR}},
};

}  // namespace

const ActionCase* FindActionCase(int16_t type, int16_t state) {
  for (const std::span<const ActionCase> cases :
       {std::span<const ActionCase>(kTurnoutCases), std::span<const ActionCase>(kSignalCases),
        std::span<const ActionCase>(kTwoAddressSignalCases),
        std::span<const ActionCase>(kThreeWayTurnoutCases)}) {
    if (const ActionCase* found = FindCaseIn(cases, type, state)) return found;
  }
  return nullptr;
}

void ApplyTurnout(LayoutDesk& desk, int16_t element) {
  ServeEvents(desk);
  // Throwing a turnout may break the route last set, so its highlight goes at once.
  RedrawRouteKeys(desk);
  ApplyActionCase(desk, element, kTurnoutCases);
}

void ApplySignal(LayoutDesk& desk, int16_t element) {
  ApplyActionCase(desk, element, kSignalCases);
}

void ApplyTwoAddressSignal(LayoutDesk& desk, int16_t element) {
  ApplyActionCase(desk, element, kTwoAddressSignalCases);
}

void ApplyThreeWayTurnout(LayoutDesk& desk, int16_t element) {
  ApplyActionCase(desk, element, kThreeWayTurnoutCases);
}
