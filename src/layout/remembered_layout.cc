// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/remembered_layout.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/flight_recorder.h"
#include "core/state_sink.h"
#include "layout/layout_desk.h"
#include "screen/state_cells.h"
#include "station/driven_station.h"
#include "station/element_kinds.h"
#include "station/state_file.h"
#include "station/station_identity.h"
#include "station/tables.h"

namespace {

/// The kind of `entry` when it is an element with states (no route key, no empty key).
const ElementKind* KindWithStates(const ElementEntry& entry) {
  // Reading and writing the state file both select elements through this test, so the same keys
  // are looked up as are saved.
  const ElementKind* kind = KindOfType(entry.elementType);
  return kind != nullptr && !kind->states().empty() ? kind : nullptr;
}

// Builds the identity by which an element is found again in the file, with its state left unset.
// Area index 0 becomes area 1. Saving and loading both use it, so a change here makes existing
// files stop matching.
RememberedElement Identity(size_t area, int key, const ElementEntry& entry,
                           const ElementKind& kind) {
  RememberedElement element;
  element.area = static_cast<int>(area) + 1;
  element.key = key;
  element.kind = std::string(kind.name);
  element.firstAddress = entry.firstAddress;
  // A kind with one address gets 0 here, so a value left in the entry's second address does not
  // become part of the identity.
  element.secondAddress = kind.addressCount == 2 ? entry.secondAddress : int16_t{0};
  return element;
}

/// What the file remembers of `wanted`: the state code, or nothing; counted in `taken`.
std::optional<int16_t> RememberedState(const StateFile& file, const RememberedElement& wanted,
                                       const ElementKind& kind, TakenOver& taken) {
  // The first matching entry decides, and a later duplicate is ignored. Each call raises exactly
  // one of the three counters, so together they add up to the elements looked up.
  for (const RememberedElement& element : file.elements) {
    if (!element.sameElement(wanted)) continue;
    // An entry without a state and one whose state name this kind does not have both end as
    // unknown.
    const std::optional<int16_t> code =
        element.state ? StateCode(kind, *element.state) : std::nullopt;
    ++(code ? taken.remembered : taken.unknown);
    return code;
  }
  ++taken.newOrChanged;
  return std::nullopt;
}

void DrawState(LayoutDesk& desk, size_t area, const ElementEntry& entry, const KindState& state) {
  for (const StateCell& cell : state.cells) {
    if (cell.row == 0) continue;
    DrawStateCell(desk, area, entry, cell);
  }
}

/// Takes over the states of area `area`, into the station and the area's picture.
void TakeOverArea(LayoutDesk& desk, size_t area, const StateFile& file) {
  DrivenArea& driven = desk.station.areas[area];
  for (int key = 0; key < kElements; ++key) {
    const ElementEntry& entry = driven.elements[static_cast<size_t>(key)];
    const ElementKind* kind = KindWithStates(entry);
    if (kind == nullptr) continue;
    const std::optional<int16_t> code =
        RememberedState(file, Identity(area, key, entry, *kind), *kind, desk.remembered.takenOver);
    // Without a code the element keeps the states it already had and nothing is drawn for it.
    if (!code) continue;
    // Both records are set: `elementStates` is the stored state, `lineStates` is what the next
    // save writes. Without the second, that save would record the element as unknown again.
    driven.elementStates[static_cast<size_t>(key)] = *code;
    driven.lineStates[static_cast<size_t>(key)] = code;
    // Dereferenced without a test, which relies on the code having come from a state of this same
    // kind in RememberedState.
    DrawState(desk, area, entry, *StateOf(*kind, *code));
  }
}

std::string LocalTime(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[96];
  // `tm_mon` counts from 0 and `tm_year` from 1900, so 0 and 127 print as 01 and 2027.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d, %02d:%02d Uhr", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return text;
}

void TraceTakenOver(LayoutDesk& desk, const StateFile* file) {
  const TakenOver& taken = desk.remembered.takenOver;
  TraceEvent(desk, "states-taken-over", [&](RecordLine& line) {
    line.text("file", desk.settings.stateFile).flag("new-file", file == nullptr);
    if (file != nullptr) line.text("saved", StateFileTime(file->saved));
    line.number("remembered", taken.remembered)
        .number("unknown", taken.unknown)
        .number("new-or-changed", taken.newOrChanged);
  });
}

}  // namespace

void RememberedNotice::show(Console& console, std::vector<std::string> lines) {
  // The old notice goes first, while its text still exists: `views_` points into the strings of
  // `lines_`, which the next line replaces. For the same reason `views_` must be rebuilt whenever
  // `lines_` changes.
  hide(console);
  lines_ = std::move(lines);
  views_.assign(lines_.begin(), lines_.end());
  notice_.emplace(kFirstRow, kFirstColumn, kWidth, views_);
  notice_->show(console);
}

void RememberedNotice::hide(Console& console) {
  if (!notice_) return;
  notice_->hide(console);
  notice_.reset();
}

std::vector<std::string> TakenOverNoticeLines(const TakenOver& taken, std::string_view saved) {
  std::vector<std::string> lines;
  lines.push_back("Stellungen vom " + std::string(saved));
  // With 12 remembered, 1 unknown and 2 new or changed, this line reads 12 taken over and 3 blank,
  // and the next splits the 3 into 2 and 1. With nothing blank there is no third line.
  lines.push_back(std::string("übernommen: ") + std::to_string(taken.remembered) +
                  std::string("   leer: ") + std::to_string(taken.unknown + taken.newOrChanged));
  if (taken.newOrChanged > 0 && taken.unknown > 0) {
    lines.push_back(std::string("davon ") + std::to_string(taken.newOrChanged) +
                    " neu oder geändert, " + std::to_string(taken.unknown) + " unbekannt");
  } else if (taken.newOrChanged > 0) {
    lines.push_back(std::string("davon ") + std::to_string(taken.newOrChanged) +
                    " neu oder geändert");
  } else if (taken.unknown > 0) {
    lines.push_back(std::string("davon ") + std::to_string(taken.unknown) + " unbekannt");
  }
  return lines;
}

void TakeOverRememberedStates(LayoutDesk& desk) {
  if (desk.settings.stateFile.empty()) return;
  RememberedLayout& remembered = desk.remembered;
  // A null pointer here means that a file was named but there are no states to read from it yet.
  const StateFile* file = desk.settings.rememberedStates.get();
  if (file != nullptr) {
    for (size_t area = 0; area < desk.station.areas.size(); ++area) {
      TakeOverArea(desk, area, *file);
    }
    remembered.notice.show(desk.console,
                           TakenOverNoticeLines(remembered.takenOver, LocalTime(file->saved)));
  } else {
    remembered.notice.show(desk.console,
                           {"Noch keine Stellungen gemerkt:", "die Datei entsteht beim Stellen."});
  }
  // Set for both notices, so the one about a new file also goes by itself after 8 seconds.
  remembered.noticeEnds = desk.terminal.steadySeconds() + RememberedNotice::kStartSeconds;
  TraceTakenOver(desk, file);
}

void NoteCommandOut(LayoutDesk& desk, size_t area, int16_t element, int16_t state, int commandsOut,
                    int commands) {
  // For a state with two commands, the first call (1 of 2) makes the element unknown and the
  // second (2 of 2) records the state. If the second command never goes out, the element stays
  // unknown.
  const std::optional<int16_t> onLine =
      commandsOut == commands ? std::optional<int16_t>(state) : std::nullopt;
  std::optional<int16_t>& kept =
      desk.station.areas.at(area).lineStates.at(static_cast<size_t>(element));
  // Repeating a state that takes one command changes nothing and hands nothing to the sink. One
  // that takes two passes through unknown, so it hands over two texts.
  if (kept == onLine) return;
  kept = onLine;
  // The sink gets the complete text of all areas each time, not just the change. Without a sink,
  // `lineStates` is still kept up to date.
  if (desk.remembered.sink != nullptr) desk.remembered.sink->replace(RememberedStateText(desk));
}

// Builds the file's contents from `lineStates`, not from `elementStates`, so a state that is
// stored but not yet sent is left out.
std::string RememberedStateText(LayoutDesk& desk) {
  StateFile file;
  file.station = StationIdentity(desk.settings.station.get(), desk.settings.layoutFile);
  file.saved = desk.terminal.wallClock();
  for (size_t area = 0; area < desk.station.areas.size(); ++area) {
    const DrivenArea& driven = desk.station.areas[area];
    for (int key = 0; key < kElements; ++key) {
      const ElementEntry& entry = driven.elements[static_cast<size_t>(key)];
      const ElementKind* kind = KindWithStates(entry);
      if (kind == nullptr) continue;
      RememberedElement element = Identity(area, key, entry, *kind);
      const std::optional<int16_t> code = driven.lineStates[static_cast<size_t>(key)];
      const KindState* state = code ? StateOf(*kind, *code) : nullptr;
      // States are saved by name and turned back into codes by RememberedState. An element without
      // a known line state is still listed, which lets the next start count it as unknown rather
      // than new.
      if (state != nullptr) element.state = std::string(state->name);
      file.elements.push_back(std::move(element));
    }
  }
  return WriteStateFile(file);
}

void KeepRememberedStates(LayoutDesk& desk) {
  RememberedLayout& remembered = desk.remembered;
  if (remembered.sink != nullptr) {
    remembered.sink->retry();
    if (std::optional<StateTrouble> trouble = remembered.sink->failure()) {
      remembered.failure = std::move(trouble->said);
      if (trouble->keptAnyway) {
        remembered.notice.show(
            desk.console, {"Die Datei der Stellungen war gelöscht:", "sie wurde neu geschrieben."});
      } else {
        remembered.notice.show(desk.console, {"Die Stellungen werden nicht gespeichert:",
                                              "die Datei ist nicht beschreibbar."});
      }
      remembered.noticeEnds = 0;  // until a key: it must be seen
      TraceEvent(desk, "state-not-written",
                 [&](RecordLine& line) { line.text("reason", remembered.failure); });
    }
  }
  // The test for a value above 0 keeps the failure notice up: its end time is 0, which would
  // otherwise count as already past.
  if (remembered.noticeEnds > 0 && desk.terminal.steadySeconds() >= remembered.noticeEnds) {
    remembered.notice.hide(desk.console);
    remembered.noticeEnds = 0;
  }
}

// Takes away whichever notice is up, including the one about a failed write, but leaves `failure`
// set for the message at the end.
void DismissRememberedNotice(LayoutDesk& desk) {
  desk.remembered.notice.hide(desk.console);
  desk.remembered.noticeEnds = 0;
}
