// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/events.h"

#include <algorithm>
#include <utility>

#include "core/desk_core.h"

namespace {

// Why the commands of an event's handler go out.
std::string_view EventCause(EventId id) {
  switch (id) {
    case EventId::kF1:
      return "key F1";
    case EventId::kF2:
      return "key F2";
    case EventId::kF10:
      return "key F10";
    case EventId::kTick:
      return "tick";
  }
  return {};
}

}  // namespace

void EventService::bind(EventId id, EventHandler handler) {
  event(id).handler = std::move(handler);
}

// Occurrences before this call were dropped by occur, so enabling brings up nothing from the past.
void EventService::enable(EventId id) {
  event(id).enabled = true;
}

bool EventService::enabled(EventId id) const {
  return event(id).enabled;
}

bool EventService::occurred(EventId id) const {
  return event(id).occurred;
}

bool EventService::isHeld(EventId id) const {
  return id == EventId::kTick ? tickHolds_ > 0 : event(id).held;
}

void EventService::makeReadyIfServable(EventId id) {
  // Called when an event occurs and when its last hold ends. An event already marked is not marked
  // again, so it stands in the queue at most once.
  if (event(id).occurred && !isHeld(id)) ready_.push_back(id);
}

void EventService::occur(EventId id) {
  Event& e = event(id);
  if (!e.enabled || e.refusals > 0) return;
  if (e.occurred) {
    // An F1 pressed again while F1 and an F2 still wait is the operator's last word: the F2 it
    // overrides is forgotten, or the STOP then GO would leave the layout running behind a halt
    // the operator asked for last.
    if (id == EventId::kF1) take(EventId::kF2);
    return;
  }
  e.occurred = true;
  makeReadyIfServable(id);
}

bool EventService::take(EventId id) {
  if (!event(id).occurred) return false;
  event(id).occurred = false;
  // A marked event that is held is not queued; the erase then finds nothing and only the mark
  // goes.
  ready_.erase(std::remove(ready_.begin(), ready_.end(), id), ready_.end());
  return true;
}

void EventService::refuse(EventId id) {
  // Only the first refusal has a mark to forget, since occur drops everything while the count is
  // above zero.
  if (event(id).refusals++ == 0) take(id);
}

void EventService::holdTick() {
  if (tickHolds_++ == 0) {
    // A held tick is not ready; it becomes ready again, at the back, when the last hold ends.
    ready_.erase(std::remove(ready_.begin(), ready_.end(), EventId::kTick), ready_.end());
  }
}

void EventService::releaseTick() {
  if (tickHolds_ == 0) {
    // Counted apart so that tickHolds_ stays at zero or above; at -1 the next hold would only
    // reach 0 and isHeld would miss it.
    ++unbalancedReleases_;
    return;
  }
  if (--tickHolds_ == 0) makeReadyIfServable(EventId::kTick);
}

void EventService::hold(EventId id) {
  if (id == EventId::kTick) {
    holdTick();
  } else {
    event(id).held = true;
  }
}

void EventService::release(EventId id) {
  if (id == EventId::kTick) {
    releaseTick();
  } else {
    event(id).held = false;
    makeReadyIfServable(id);
  }
}

void EventService::serveOne(DeskCore& desk) {
  if (handlingError_ || deferrals_ > 0 || ready_.empty()) return;
  const EventId id = ready_.front();
  ready_.pop_front();
  event(id).occurred = false;
  hold(id);
  if (desk.probe) desk.probe->eventServing(id);
  const TraceCause cause(desk, std::string(EventCause(id)));
  // A copy: the handler may bind its event anew while it runs.
  if (const EventHandler handler = event(id).handler) handler();
  if (desk.probe) desk.probe->eventServed(id);
  release(id);
}
