// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/desk_notice.h"

class StateSink;
struct LayoutDesk;
struct StateFile;

// With --state FILE the desk keeps in FILE where each turnout and signal of every area stands
// as its commands reached the line, and starts from there the next time. Only what went out
// counts: a command that the line has not taken, or the first of an element's two, leaves the
// element unknown, which is drawn blank as before its first key.

/// How many elements a start took over from the state file, and how many it drew blank.
struct TakenOver {
  int remembered = 0;
  /// In the file as unknown: a command of its state never went out.
  int unknown = 0;
  /// Not in the file as they are in the station now: new, or of another kind or address.
  int newOrChanged = 0;
};

/// The notice below the diagram, where the lost-line notice stands: from when the picture is,
/// at start-up for a few seconds or until the first key, and that the file cannot be written.
/// Its rows 17 to 19 are its own: the unfinished string's notice (rows 14 to 16), the halt field
/// (row 20) and the lost line's notice (rows 22 to 24) may stand at the same time, and a notice
/// drawn over another would leave the other's lines behind when they go.
class RememberedNotice {
 public:
  static constexpr int kFirstRow = 17;
  static constexpr int kFirstColumn = 21;
  static constexpr int kWidth = 40;
  /// How long the start's notice stays without a key.
  static constexpr double kStartSeconds = 8.0;

  void show(Console& console, std::vector<std::string> lines);
  void hide(Console& console);
  bool shown() const { return notice_.has_value(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string_view> views_;
  std::optional<DeskNotice> notice_;
};

/// What --state adds to the desk; the states on the line are the station's
/// (`DrivenArea::lineStates`).
struct RememberedLayout {
  /// The writer of FILE; nullptr without --state.
  StateSink* sink = nullptr;
  TakenOver takenOver;
  RememberedNotice notice;
  /// When the start's notice goes by itself, on the steady clock; 0 when it is not shown.
  double noticeEnds = 0;
  /// What standard error is to say at the end: FILE could not be written.
  std::string failure;
};

/// At start-up, once every area is drawn and before anything is sent: takes over the states
/// of the settings' state file in every area, draws them, and shows from when they are. With a
/// new file every element stays blank; without --state nothing happens.
void TakeOverRememberedStates(LayoutDesk& desk);

/// Element `element` of area `area` is at state `state` on the line once `commandsOut` of its
/// state's `commands` commands have gone out: set with the last, unknown before it.
void NoteCommandOut(LayoutDesk& desk, size_t area, int16_t element, int16_t state, int commandsOut,
                    int commands);

/// Once a second: hands on a state the writer could not take yet, says a failed write, and
/// takes the start's notice away when its time is up.
void KeepRememberedStates(LayoutDesk& desk);

/// A key was pressed: the start's notice has been seen.
void DismissRememberedNotice(LayoutDesk& desk);

/// The state file's text for the states on the line now.
std::string RememberedStateText(LayoutDesk& desk);

/// The notice's lines for a start that took `taken` over from a file saved at `saved` (local
/// time, "04.01.2027, 19:03 Uhr").
std::vector<std::string> TakenOverNoticeLines(const TakenOver& taken, std::string_view saved);
