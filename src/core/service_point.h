// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct DeskCore;

/// Where a call of ServeEvents stands in the code. Taken with the compilers' built-ins rather
/// than std::source_location, which clang 14 with this standard library does not provide.
struct ServicePointSite {
  const char* file = "";
  unsigned line = 0;
  const char* function = "";
  /// The site of the call in which this stands as a default argument.
  static constexpr ServicePointSite here(const char* file = __builtin_FILE(),
                                         unsigned line = __builtin_LINE(),
                                         const char* function = __builtin_FUNCTION()) {
    return {file, line, function};
  }
};

/// A service point: detects what has happened and serves at most one ready event. Every
/// procedure calls it before each of its steps and on every pass of every wait. `where` tells
/// the terminal which one it is, so that a test that never ends can say where it went round.
void ServeEvents(DeskCore& desk, ServicePointSite where = ServicePointSite::here());

/// Adds or removes one hold on the tick event; the tick is served only while no hold is in force.
void HoldTick(DeskCore& desk);
void ReleaseTick(DeskCore& desk);

/// Holds the tick for the lifetime of the guard.
class TickHold {
 public:
  explicit TickHold(DeskCore& desk);
  ~TickHold();
  TickHold(const TickHold&) = delete;
  TickHold& operator=(const TickHold&) = delete;

 private:
  DeskCore& desk_;
};
