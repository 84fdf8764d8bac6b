// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/startup.h"

#include <limits>
#include <utility>

#include "core/key_assignments.h"
#include "core/keyboard.h"
#include "core/service_point.h"
#include "core/waits.h"
#include "desk/desk.h"
#include "desk/dispatch.h"
#include "desk/error_handling.h"
#include "desk/halt.h"
#include "desk/reset_interface.h"
#include "layout/decoder_panel.h"
#include "layout/remembered_layout.h"
#include "loco/selection.h"
#include "screen/desk_drawing.h"
#include "screen/screen_writer.h"

void StartUp(Desk& desk) {
  const TraceCause cause(desk, "start");
  ServeEvents(desk);
  ClearScreen(desk.console);  // before any colour is set: cleared cells keep the terminal's colours
  ServeEvents(desk);
  PutColoursInForce(desk.console, kDeskColours);
  // The desk has its station's tables from the start (StationDesk): the service point that
  // preceded their loading stays, so that each later step keeps its place in the count of
  // service points, by which the tests pick a moment of start-up.
  ServeEvents(desk);
  ServeEvents(desk);
  DrawDesk(desk);
  TakeOverRememberedStates(desk);
  ServeEvents(desk);
  DrawLocomotivePanel(desk);
  ServeEvents(desk);
  DrawDecoderPanel(desk);
  ServeEvents(desk);
  ClearDecoderFunctions(desk);
  // The service points before and after the step that installs the error handler. That step
  // has no statement of its own, as RunGuarded around the whole run is the handler; both points
  // stay so that each later step keeps its place in the count of service points, by which the
  // tests pick a moment of start-up.
  ServeEvents(desk);
  ServeEvents(desk);
  const uint64_t faultsBefore = desk.link.lineFaults;
  ResetInterface(desk);
  ServeEvents(desk);
  // A line that failed during the first reset got STOP on its return: the halt it showed stays
  // in force until F2, instead of being lifted by the start-up itself.
  if (desk.link.lineFaults == faultsBefore) ResumeOperation(desk);
  // F1 halts from the start-up's second GO on, and an F1 typed ahead of it is served right
  // after it: the layout must not run unwatched through the rest of the start-up.
  desk.events.bind(EventId::kF1, [&desk] { EmergencyHalt(desk); });
  desk.events.enable(EventId::kF1);
  if (std::exchange(desk.keyboard.haltTypedAhead, false)) desk.events.occur(EventId::kF1);
  ServeEvents(desk);
  SelectLocomotive(desk, desk_keys::kLocomotives.front());
  ServeEvents(desk);
  SelectDecoder(desk, desk_keys::kDecoders.front());
  ServeEvents(desk);
  desk.events.bind(EventId::kF2, [&desk] { ResumeOperation(desk); });
  desk.events.bind(EventId::kF10, [&desk] { QuitDesk(desk); });
  ServeEvents(desk);
  desk.events.enable(EventId::kF2);
  desk.events.enable(EventId::kF10);
  desk.started = true;
  if (std::exchange(desk.keyboard.quitBeforeStart, false)) desk.events.occur(EventId::kF10);
}

bool MainLoopPass(Desk& desk) {
  ServeEvents(desk);
  std::optional<KeyText> keyText = PollKeyboard(desk);
  if (!keyText) return false;
  DispatchKey(desk, *keyText);
  return true;
}

int RunDesk(Desk& desk) {
  TraceStart(desk);
  const std::optional<int> status = RunGuarded(desk, [&] {
    StartUp(desk);
    for (;;) {
      if (!MainLoopPass(desk)) Idle(desk, std::numeric_limits<double>::infinity());
    }
  });
  desk.tracedLine.finish();
  TraceEvent(desk, "end", [&](RecordLine& line) { line.number("status", status.value_or(0)); });
  return status.value_or(0);
}
