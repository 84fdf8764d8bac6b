// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/keyboard.h"

#include <optional>

#include "core/desk_core.h"
#include "core/tick_timer.h"

namespace {

std::optional<EventId> FunctionKeyEvent(const KeyText& keyText) {
  if (keyText.size() != 2 || keyText[0] != '\0') return std::nullopt;
  switch (static_cast<uint8_t>(keyText[1])) {
    case key::kF1:
      return EventId::kF1;
    case key::kF2:
      return EventId::kF2;
    case key::kF10:
      return EventId::kF10;
    default:
      return std::nullopt;
  }
}

bool HaltPressedOrInForce(const DeskCore& desk) {
  if (desk.keyboard.haltTypedAhead) return true;
  // Until start-up switches F1 on, the desk has not been started: keys typed ahead wait for it.
  if (!desk.events.enabled(EventId::kF1)) return false;
  return desk.runningFlag != 1 || desk.events.occurred(EventId::kF1) ||
         desk.events.running(EventId::kF1);
}

// A key typed after F2 was pressed belongs to the resumed desk: it waits in the buffer and acts
// once F2 has run, as it would have had the operator typed it a moment later.
bool ResumePressedAndPending(const DeskCore& desk) {
  return desk.keyboard.resumePressedLast &&
         (desk.events.occurred(EventId::kF2) || desk.events.running(EventId::kF2));
}

void DetectKeyPress(DeskCore& desk, KeyText keyText) {
  const std::optional<EventId> id = FunctionKeyEvent(keyText);
  if (id == EventId::kF10 && !desk.events.enabled(*id)) {
    desk.keyboard.quitBeforeStart = true;
    return;
  }
  if (id == EventId::kF1 && !desk.events.enabled(*id)) {
    // A halt typed ahead of the start-up is the operator's word too: the layout must not run on
    // after the GO the start-up sends.
    desk.keyboard.haltTypedAhead = true;
    DropKeysAtHalt(desk);
    return;
  }
  if (id && desk.events.enabled(*id)) {
    // A refused press is not the latest F1 or F2: the keys after it belong to the halt.
    if (desk.events.refused(*id)) return;
    if (*id != EventId::kF10) desk.keyboard.resumePressedLast = *id == EventId::kF2;
    // The halt counts from the press: what still waits behind a busy handler is dropped too.
    if (*id == EventId::kF1) DropKeysAtHalt(desk);
    desk.events.occur(*id);
    return;
  }
  // On a terminal too small for the whole desk no key may act unseen; F1, F2 and F10 still do.
  if (!id && !desk.terminal.showsWholeDesk()) return;
  // A key typed during an emergency halt must not act after F2, not even by waiting in the
  // buffer behind a handler that sits in its running-flag wait. The halt counts from the F1
  // press, not from the moment F1 is served, and ends at the F2 press.
  if (HaltPressedOrInForce(desk) && !ResumePressedAndPending(desk)) return;
  if (desk.keyboard.waiting.size() >= KeyboardBuffer::kCapacity) return;
  desk.keyboard.waiting.push_back(std::move(keyText));
}

}  // namespace

void DetectEvents(DeskCore& desk) {
  for (size_t taken = 0; taken < KeyboardBuffer::kMostReadPerServicePoint; ++taken) {
    std::optional<KeyText> keyText = desk.terminal.nextKeyPress();
    if (!keyText) break;
    DetectKeyPress(desk, std::move(*keyText));
  }
  if (desk.stringNotice.watch(desk.terminal) && desk.hooks.drawStringNotice) {
    desk.hooks.drawStringNotice(desk.stringNotice.shown());
  }
  if (desk.trace.recording()) TraceTerminalSize(desk, desk.terminal.showsWholeDesk());
  DetectTick(desk);
}

void DropKeysAtHalt(DeskCore& desk) {
  desk.keyboard.waiting.clear();
}

std::optional<KeyText> PollKeyboard(DeskCore& desk) {
  DetectEvents(desk);
  if (desk.keyboard.waiting.empty()) return std::nullopt;
  KeyText next = std::move(desk.keyboard.waiting.front());
  desk.keyboard.waiting.pop_front();
  return next;
}
