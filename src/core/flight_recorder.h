// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_line.h"
#include "core/trace_sink.h"

struct DeskCore;

/// The desk's flight recorder: what went out, when and why, and the events around it, one
/// record line each into a TraceSink. Without a sink it records nothing.
class FlightRecorder {
 public:
  /// Records into `sink` from now on; times count from `startSeconds` on the steady clock.
  /// `version` goes into the start event.
  void attach(TraceSink& sink, double startSeconds, std::string version);
  bool recording() const { return sink_ != nullptr; }
  const std::string& version() const { return version_; }

  /// Seconds since the start at the steady clock reading `steadySeconds`.
  double sinceStart(double steadySeconds) const { return steadySeconds - start_; }
  /// Hands the line of time `t` to the sink.
  void write(double t, const RecordLine& line) {
    if (sink_) sink_->writeLine(t, line.finish());
  }

  /// Why the commands sent now go out; the innermost reason counts. `origin`: the cause of
  /// the earlier attempt that a retry or a recovery finishes.
  void pushCause(std::string cause, std::string origin = {}) {
    causes_.push_back({std::move(cause), std::move(origin)});
  }
  void popCause() { causes_.pop_back(); }
  std::string_view cause() const;
  std::string_view origin() const;

  /// The size state last recorded: the desk shown whole or not.
  bool wholeDeskShown = true;

 private:
  TraceSink* sink_ = nullptr;
  double start_ = 0;
  std::string version_;
  struct Cause {
    std::string cause;
    std::string origin;
  };
  std::vector<Cause> causes_;
};

/// Names the reason of every command sent during its lifetime, in place of the one around it.
class TraceCause {
 public:
  TraceCause(DeskCore& desk, std::string cause, std::string origin = {});
  ~TraceCause();
  TraceCause(const TraceCause&) = delete;
  TraceCause& operator=(const TraceCause&) = delete;

 private:
  DeskCore& desk_;
};

/// "key X" for a key text: letters in upper case, as the desk takes them in either case;
/// "key F1", "key F2", "key F10" for those keys.
std::string KeyCause(std::string_view keyText);

/// {"t": ..., "event": `name`} and what `fields` adds to it.
void TraceEvent(DeskCore& desk, std::string_view name,
                const std::function<void(RecordLine&)>& fields = nullptr);
/// The same with "cause": the cause in force.
void TraceEventWithCause(DeskCore& desk, std::string_view name);

/// The start event: version, wall clock, interface, layout.
void TraceStart(DeskCore& desk);
/// Notes a change between a terminal that shows the whole desk and one too small for it.
void TraceTerminalSize(DeskCore& desk, bool wholeDesk);
