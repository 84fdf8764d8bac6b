// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

struct DeskCore;

enum class EventId : uint8_t { kF1, kF2, kF10, kTick };
inline constexpr int kEventCount = 4;

/// What serving an event runs; bound with whatever it acts on.
using EventHandler = std::function<void()>;

/// The four events of the desk: detected at any moment and only marked; served one at a time
/// at service points, in the order in which they became ready.
class EventService {
 public:
  /// Binds the handler that serving the event runs.
  void bind(EventId id, EventHandler handler);
  /// Switches the event on; it stays on for the rest of the run.
  void enable(EventId id);
  bool enabled(EventId id) const;

  /// The event happened: marks it when it is on and not refused. A second occurrence while the
  /// mark is still set is not counted, but a second F1 forgets an F2 that waits, so that the
  /// last of F1 and F2 pressed decides.
  void occur(EventId id);
  /// While refused, the event is not remembered: an occurrence is dropped, and one already
  /// marked is forgotten when the refusal begins. Counted like the tick hold.
  void refuse(EventId id);
  void accept(EventId id) { --event(id).refusals; }
  bool refused(EventId id) const { return event(id).refusals > 0; }
  bool occurred(EventId id) const;
  /// True while the handler of a key event runs.
  bool running(EventId id) const { return id != EventId::kTick && event(id).held; }

  /// Takes the event's occurrence without running its handler: for a caller that serves it
  /// itself. Returns whether it had occurred.
  bool take(EventId id);

  void holdTick();
  void releaseTick();
  /// Only tests read tickHolds, unbalancedReleases, deferrals, readyCount and handlingError; the
  /// desk keeps these holds without asking after them.
  int tickHolds() const { return tickHolds_; }
  /// Releases of the tick that found no hold in force; a fault of their caller.
  int unbalancedReleases() const { return unbalancedReleases_; }

  /// While deferred, nothing is served; events that become ready meanwhile keep their order and
  /// are served once the last deferral ends. Counted like the tick hold.
  void deferServing() { ++deferrals_; }
  void resumeServing() { --deferrals_; }
  int deferrals() const { return deferrals_; }
  /// How many events are ready, in ready order.
  size_t readyCount() const { return ready_.size(); }

  /// No event is served while the error handler runs.
  void setHandlingError(bool handling) { handlingError_ = handling; }
  bool handlingError() const { return handlingError_; }

  /// Serves at most one ready event: takes the first, clears its mark, holds it, runs its handler
  /// on top of the interrupted code and releases the hold.
  void serveOne(DeskCore& desk);
  /// False while nothing may be served: the error handler runs or serving is deferred.
  bool mayServe() const { return !handlingError_ && deferrals_ == 0; }
  /// True when a service point would serve an event now.
  bool anyReady() const { return !ready_.empty() && mayServe(); }

 private:
  struct Event {
    EventHandler handler;
    bool enabled = false;
    bool occurred = false;
    bool held = false;  // key events, while their own handler runs
    int refusals = 0;
  };
  bool isHeld(EventId id) const;
  void makeReadyIfServable(EventId id);
  void hold(EventId id);
  void release(EventId id);
  Event& event(EventId id) { return events_[static_cast<int>(id)]; }
  const Event& event(EventId id) const { return events_[static_cast<int>(id)]; }

  std::array<Event, kEventCount> events_{};
  int tickHolds_ = 0;
  int unbalancedReleases_ = 0;
  bool handlingError_ = false;
  int deferrals_ = 0;
  std::deque<EventId> ready_;
};

/// Defers serving for its lifetime.
class ServingDeferred {
 public:
  explicit ServingDeferred(EventService& events) : events_(events) { events_.deferServing(); }
  ~ServingDeferred() { events_.resumeServing(); }
  ServingDeferred(const ServingDeferred&) = delete;
  ServingDeferred& operator=(const ServingDeferred&) = delete;

 private:
  EventService& events_;
};

/// Refuses the event for its lifetime.
class EventRefused {
 public:
  EventRefused(EventService& events, EventId id) : events_(events), id_(id) { events_.refuse(id_); }
  ~EventRefused() { events_.accept(id_); }
  EventRefused(const EventRefused&) = delete;
  EventRefused& operator=(const EventRefused&) = delete;

 private:
  EventService& events_;
  EventId id_;
};

/// Marks the error handler as running for its lifetime: nothing is served meanwhile.
class ErrorHandlerRunning {
 public:
  explicit ErrorHandlerRunning(EventService& events) : events_(events) {
    events_.setHandlingError(true);
  }
  ~ErrorHandlerRunning() { events_.setHandlingError(false); }
  ErrorHandlerRunning(const ErrorHandlerRunning&) = delete;
  ErrorHandlerRunning& operator=(const ErrorHandlerRunning&) = delete;

 private:
  EventService& events_;
};
