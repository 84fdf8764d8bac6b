// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/dispatch.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "desk/desk.h"
#include "layout/control_areas.h"
#include "layout/decoder_panel.h"
#include "layout/element_keys.h"
#include "layout/remembered_layout.h"
#include "loco/faster_slower.h"
#include "loco/light.h"
#include "loco/selection.h"
#include "loco/stop_and_reverse.h"

namespace {

using KeyHandler = void (*)(Desk&, int16_t keyCode);

/// A row matches a code in `codes`, or a code in first..last.
struct DispatchRow {
  std::span<const int16_t> codes;
  int16_t first;
  int16_t last;
  KeyHandler handler;

  bool matches(int16_t code) const {
    for (int16_t c : codes) {
      if (c == code) return true;
    }
    return first <= code && code <= last;
  }
};

using desk_keys::BothCases;

constexpr auto kLightKeys = BothCases(std::array{desk_keys::kLight});
constexpr auto kDecoderKeys = BothCases(desk_keys::kDecoders);
constexpr auto kSlowerKeys = BothCases(std::array{desk_keys::kSlower});
constexpr auto kFasterKeys = BothCases(std::array{desk_keys::kFaster});
constexpr auto kStopKeys = BothCases(std::array{desk_keys::kStopAndReverse});
constexpr auto kFunctionKeys = BothCases(desk_keys::kFunctions);
constexpr int16_t kNoRange = 1;  // first > last: the row has no range
constexpr int16_t kEmptyRangeEnd = 0;

constexpr DispatchRow kDispatchTable[] = {
    {kLightKeys, kNoRange, kEmptyRangeEnd, [](Desk& d, int16_t) { ToggleLight(d); }},
    {kDecoderKeys, kNoRange, kEmptyRangeEnd, [](Desk& d, int16_t c) { SelectDecoder(d, c); }},
    {kSlowerKeys, kNoRange, kEmptyRangeEnd, [](Desk& d, int16_t) { Slower(d); }},
    {kFasterKeys, kNoRange, kEmptyRangeEnd, [](Desk& d, int16_t) { Faster(d); }},
    {kStopKeys, kNoRange, kEmptyRangeEnd, [](Desk& d, int16_t) { StopAndReverse(d); }},
    // The digits and the colon: the colon is element 10, which has no element.
    {{},
     desk_keys::kDigitZero,
     desk_keys::kLastElementKey,
     [](Desk& d, int16_t c) { PressElementKey(d, c); }},
    {kFunctionKeys, kNoRange, kEmptyRangeEnd, [](Desk& d, int16_t c) { ToggleFunction(d, c); }},
    // Every other code, 0 (an extended key) included; only Q to P select something.
    {{},
     std::numeric_limits<int16_t>::min(),
     std::numeric_limits<int16_t>::max(),
     [](Desk& d, int16_t c) { SelectLocomotive(d, c); }},
};

/// Page Down and Page Up page through the control areas; true when `keyText` is one of them.
bool PageArea(Desk& desk, const KeyText& keyText) {
  if (keyText == key::Extended(key::kPageDown)) {
    ShowNextArea(desk);
    return true;
  }
  if (keyText == key::Extended(key::kPageUp)) {
    ShowPreviousArea(desk);
    return true;
  }
  return false;
}

}  // namespace

void DispatchKey(Desk& desk, const KeyText& keyText) {
  ServeEvents(desk);
  if (desk.remembered.notice.shown()) DismissRememberedNotice(desk);
  if (desk.runningFlag != 1) return;
  ServeEvents(desk);
  const int16_t keyCode = static_cast<uint8_t>(keyText.at(0));
  const TraceCause cause(desk, KeyCause(keyText));
  ServeEvents(desk);
  if (PageArea(desk, keyText)) return;
  for (const DispatchRow& row : kDispatchTable) {
    if (row.matches(keyCode)) {
      row.handler(desk, keyCode);
      return;
    }
  }
}
