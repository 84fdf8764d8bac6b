// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "core/terminal.h"

struct DeskCore;

/// Key presses that were detected but not yet polled, in typing order.
struct KeyboardBuffer {
  /// As many as the PC's typeahead buffer holds; a key typed while it is full is lost, the
  /// ones already in it stay (a paste is not a driver).
  static constexpr size_t kCapacity = 15;
  /// The most key presses one service point takes from the terminal: enough for all a
  /// terminal's input buffer holds, so that F1 in it is found at once, and few enough that a
  /// steady stream of input cannot hold up the service point, the halt or the tick.
  static constexpr size_t kMostReadPerServicePoint = 4096;

  std::deque<KeyText> waiting;
  /// True when the latest press of F1 or F2 was F2.
  bool resumePressedLast = false;
  /// F10 (or a quit signal, or the terminal gone) came before start-up switched the key events
  /// on: the desk ends as soon as it can, from a line wait of the start-up or right after it.
  bool quitBeforeStart = false;
  /// F1 came before start-up switched it on: the halt is served right after the start-up's
  /// second GO, and until then every key typed belongs to it.
  bool haltTypedAhead = false;
};

/// Takes the key presses the platform has, at most kMostReadPerServicePoint of them, in typing
/// order: F1, F2 and F10 go to their events while those are on, and F1 drops the keys still
/// waiting; during an emergency halt every other key is dropped at once (so nothing typed during a
/// halt acts after F2, even while a handler sits in its running-flag wait), unless it was typed
/// after the F2 that lifts the halt; all others wait in the buffer while it has room. Also marks
/// the one-second tick when it has fallen due.
void DetectEvents(DeskCore& desk);

/// A halt begins (F1 pressed, the line timed out or lost): the keys waiting in the buffer have
/// not begun to act and are dropped, so that nothing typed before the halt acts after the F2
/// that lifts it.
void DropKeysAtHalt(DeskCore& desk);

/// The keyboard poll of the main loop: the next waiting key text, without waiting.
std::optional<KeyText> PollKeyboard(DeskCore& desk);
