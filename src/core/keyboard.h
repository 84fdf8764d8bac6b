#pragma once

#include <deque>
#include <optional>

#include "core/terminal.h"

struct Desk;

/// Key presses that were detected but not yet polled, in typing order.
struct KeyboardBuffer {
  std::deque<KeyText> waiting;
  /// True when the latest press of F1 or F2 was F2.
  bool resumePressedLast = false;
  /// F10 (or a quit signal, or the terminal gone) came before start-up switched the key events
  /// on: the desk ends as soon as it can, from a line wait of the start-up or right after it.
  bool quitBeforeStart = false;
};

/// Takes every key press the platform has: F1, F2 and F10 go to their events while those are
/// on; during an emergency halt every other key is dropped at once (so nothing typed during a
/// halt acts after F2, even while a handler sits in its running-flag wait), unless it was typed
/// after the F2 that lifts the halt; all others wait in the buffer. Also marks the one-second tick
/// when it has fallen due.
void DetectEvents(Desk& desk);

/// The keyboard poll of the main loop: the next waiting key text, without waiting.
std::optional<KeyText> PollKeyboard(Desk& desk);
