// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/flight_recorder.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/desk_core.h"

// Builds trace lines and keeps track of why things are sent. TraceEvent stamps a line with the
// time since the start, adds the event's name and fields and hands it to the recorder. Causes form
// a stack: a TraceCause pushes one for its lifetime, and cause() and origin() read the innermost.
// The recorder keeps only the sink's address, so the sink must outlive the recording.
void FlightRecorder::attach(TraceSink& sink, double startSeconds, std::string version) {
  sink_ = &sink;
  start_ = startSeconds;
  version_ = std::move(version);
}

// Empty when no cause is in force; the view refers to the top entry and must not be kept after its
// TraceCause ends.
std::string_view FlightRecorder::cause() const {
  return causes_.empty() ? std::string_view() : std::string_view(causes_.back().cause);
}

std::string_view FlightRecorder::origin() const {
  return causes_.empty() ? std::string_view() : std::string_view(causes_.back().origin);
}

TraceCause::TraceCause(DeskCore& desk, std::string cause, std::string origin) : desk_(desk) {
  desk_.trace.pushCause(std::move(cause), std::move(origin));
}

// Runs on an exception's unwinding as well, so an aborted step leaves no stale cause behind.
TraceCause::~TraceCause() {
  desk_.trace.popCause();
}

std::string KeyCause(std::string_view keyText) {
  // Two characters starting with NUL are an extended key, told apart by the second; anything else
  // is named by its first character alone, in upper case: "a" gives "key A".
  if (keyText.size() == 2 && keyText[0] == '\0') {
    switch (static_cast<uint8_t>(keyText[1])) {
      case key::kF1:
        return "key F1";
      case key::kF2:
        return "key F2";
      case key::kF10:
        return "key F10";
      case key::kPageUp:
        return "key PgUp";
      case key::kPageDown:
        return "key PgDn";
      default:
        return std::string("key 0;").append(std::to_string(static_cast<uint8_t>(keyText[1])));
    }
  }
  std::string name(keyText.substr(0, 1));
  if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return "key " + name;
}

namespace {

// Every line starts at the same reading, so its time is the moment it describes.
struct Stamp {
  explicit Stamp(DeskCore& desk)
      : t(desk.trace.sinceStart(desk.terminal.steadySeconds())), line(t, kTraceDecimals) {}
  // Must stay declared before `line`, whose initialiser reads it.
  double t;
  RecordLine line;
};

std::string Iso8601(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Milliseconds are cut, not rounded: 1234567 microseconds give second 1 and ".234".
  const auto micros = duration_cast<microseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(micros % 1000000 / 1000));
  return text;
}

}  // namespace

void TraceEvent(DeskCore& desk, std::string_view name,
                const std::function<void(RecordLine&)>& fields) {
  // Leaves before the clock is read or `fields` is called, so `fields` must do nothing the desk
  // depends on.
  if (!desk.trace.recording()) return;
  Stamp stamp(desk);
  stamp.line.text("event", name);
  // Calling an empty std::function would throw, and events without fields pass none.
  if (fields) fields(stamp.line);
  desk.trace.write(stamp.t, stamp.line);
}

void TraceEventWithCause(DeskCore& desk, std::string_view name) {
  TraceEvent(desk, name, [&](RecordLine& line) { line.text("cause", desk.trace.cause()); });
}

void TraceStart(DeskCore& desk) {
  TraceEvent(desk, "start", [&](RecordLine& line) {
    line.text("version", desk.trace.version())
        .text("wall-clock", Iso8601(desk.terminal.wallClock()))
        .text("interface", desk.settings.interfaceSwitch ? desk.settings.interfaceDevice : "none")
        .flag("monitor", desk.settings.monitorSwitch)
        .text("layout", desk.settings.layoutFile.empty() ? "built-in" : desk.settings.layoutFile);
  });
}

void TraceTerminalSize(DeskCore& desk, bool wholeDesk) {
  if (wholeDesk == desk.trace.wholeDeskShown) return;
  // Updated even when nothing is recorded, so a later line still marks a real change.
  desk.trace.wholeDeskShown = wholeDesk;
  TraceEvent(desk, wholeDesk ? "size-ok" : "size-too-small");
}
