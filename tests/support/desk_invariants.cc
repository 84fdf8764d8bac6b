// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/desk_invariants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/events.h"
#include "link/command_decoder.h"
#include "link/command_monitor.h"
#include "station/element_kinds.h"

namespace {

constexpr uint8_t kSwitchOff = 32;
constexpr uint8_t kGo = 96;
constexpr uint8_t kStop = 97;

std::string Bytes(std::span<const uint8_t> bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(b);
  }
  return "[" + text + "]";
}

bool IsStop(std::span<const uint8_t> c) {
  return c.size() == 2 && c[0] == kStop && c[1] == kStop;
}

}  // namespace

void DeskInvariants::watch(Desk& desk) {
  desk_ = &desk;
  desk.probe = this;
  desk.console.setObserver(this);
  desk.trace.attach(trace_, fake_.steadyNow(), "fuzz");
}

void DeskInvariants::violation(const std::string& what) {
  const std::string message = what + " (steady time " + std::to_string(fake_.steadyNow()) + ")";
  if (abortOnViolation) {
    std::fprintf(stderr, "desk invariant broken: %s\n", message.c_str());
    std::abort();
  }
  if (violations_.size() < 100) violations_.push_back(message);
}

bool DeskInvariants::wellFormed(std::span<const uint8_t> c) const {
  const SharedTables& tables = desk_->station.tables;
  if (c.size() == 1) return c[0] == kSwitchOff;
  if (c.size() != 2) return false;
  const int first = c[0], second = c[1];
  if (first == kGo || first == kStop) return second == first;
  if (first <= 31) return second >= 1 && second <= 80;  // speed command
  if (first >= 64 && first <= 79) {                     // function command
    return std::find(tables.decoderAddresses.begin() + 1, tables.decoderAddresses.end(), second) !=
           tables.decoderAddresses.end();
  }
  // A solenoid command for an accessory of an element table: a route's step may set an element
  // of another area than the one shown.
  if (first == 33 || first == 34) {
    for (const DrivenArea& area : desk_->station.areas) {
      for (const ElementEntry& e : area.elements) {
        const ElementKind* kind = KindOfType(e.elementType);
        if (kind == nullptr || kind->addressCount == 0) continue;
        if ((e.firstAddress & 0xFF) == second) return true;
        if (HasSecondAddress(e.elementType) && (e.secondAddress & 0xFF) == second) return true;
      }
    }
  }
  return false;
}

bool DeskInvariants::allowedDuringHalt(std::span<const uint8_t> c) const {
  if (IsStop(c)) return true;                            // F1 again, or F10
  if (c.size() == 1 && c[0] == kSwitchOff) return true;  // the tick ends a pulse
  const bool speedCommand = c.size() == 2 && c[0] <= 31;
  return speedCommand && depth(EventId::kTick) > 0;  // the tick's momentum scan
}

size_t DeskInvariants::nesting() const {
  size_t n = sending_.size();
  for (int d : depth_) n += static_cast<size_t>(d);
  return n;
}

void DeskInvariants::runningFlagPassed() {
  underWay_.push_back(nesting());
}

void DeskInvariants::sendStarted(std::span<const uint8_t> command) {
  ++sendsStarted_;
  if (!wellFormed(command)) violation("a command outside the command set: " + Bytes(command));
  const bool wasUnderWay = !underWay_.empty() && underWay_.back() == nesting();
  if (wasUnderWay) underWay_.pop_back();
  if (halted_ && !wasUnderWay && !allowedDuringHalt(command)) {
    violation("after F1 and before F2 the desk sends " + Bytes(command));
  }
  sending_.push_back(
      {{command.begin(), command.end()}, sendsStarted_, desk_->link.bytesEchoed, lineLosses_});
  notePeaks();
}

void DeskInvariants::sendFinished(std::span<const uint8_t> command) {
  // F10 pressed while the line stayed silent: its STOP gets one attempt, or none while the
  // channel could not be opened.
  if (desk_->link.quitting) lineMayLoseTail_ = true;
  if (sending_.empty() ||
      !std::equal(command.begin(), command.end(), sending_.back().command.begin(),
                  sending_.back().command.end())) {
    violation("a send finished that was not the innermost one: " + Bytes(command));
    return;
  }
  checkEcho(sending_.back());
  finished_.push_back(sending_.back().command);
  // A GO that met a line fault is dropped after the recovery's STOP unless part of it had gone
  // out: starting the layout again would run it behind the halt on the screen.
  const std::array<uint8_t, 2> go{kGo, kGo};
  const bool goMayBeDropped = std::equal(command.begin(), command.end(), go.begin(), go.end()) &&
                              lineLosses_ != sending_.back().lineLossesBefore;
  sending_.pop_back();
  ++commandsSent_;
  if (desk_->settings.interfaceSwitch) {
    if (goMayBeDropped && !lineGotGo()) return;
    expectedLine_.insert(expectedLine_.end(), command.begin(), command.end());
    matchLine();
  }
}

bool DeskInvariants::lineGotGo() const {
  std::vector<uint8_t> unmatched(unmatchedLine_.begin(), unmatchedLine_.end());
  const auto& writes = fake_.writes();
  for (size_t i = writesMatched_; i < writes.size(); ++i) {
    unmatched.insert(unmatched.end(), writes[i].bytes.begin(), writes[i].bytes.end());
  }
  const std::array<uint8_t, 2> go{kGo, kGo};
  return std::search(unmatched.begin(), unmatched.end(), go.begin(), go.end()) != unmatched.end();
}

void DeskInvariants::checkEcho(const Send& send) {
  const uint64_t echoed = desk_->link.bytesEchoed - send.bytesEchoedBefore;
  if (!desk_->settings.monitorSwitch) {
    if (echoed != 0) violation("the monitor echoes with the monitor switch off");
    return;
  }
  // A command sent inside this one's echo takes slots between its bytes; only a send that
  // nothing interrupted is read back whole.
  if (sendsStarted_ != send.sendsStartedBefore) return;
  // The line went away meanwhile: the desk echoed its recovery STOP after this command.
  if (lineLosses_ != send.lineLossesBefore) return;
  if (echoed != send.command.size()) {
    violation("the monitor echoed " + std::to_string(echoed) + " bytes of " + Bytes(send.command));
    return;
  }
  constexpr int kSlots = 18;
  for (size_t i = 0; i <= send.command.size(); ++i) {
    // The four columns after the newest byte are blank: the next slot, or 73 to 76 after the
    // last slot of the ring.
    const uint64_t echo = send.bytesEchoedBefore + i - (i == send.command.size());
    const int slot = static_cast<int>(echo % kSlots);
    const int column = slot * 4 + 1 + (i == send.command.size() ? 4 : 0);
    const std::string shown = desk_->console.rowText(Console::kRows, column, column + 3);
    std::string wanted = "    ";
    if (i < send.command.size()) {
      const std::string digits = std::to_string(send.command[i]);
      wanted = std::string(4 - digits.size(), ' ') + digits;
    }
    if (shown != wanted) {
      violation("the monitor shows \"" + shown + "\" at column " + std::to_string(column) +
                " for " + Bytes(send.command));
      return;
    }
  }
}

void DeskInvariants::atLineLost() {
  ++lineLosses_;
  if (!lineGone_) ++recoveryStopsDue_;
  lineGone_ = true;
}

void DeskInvariants::atWrite(std::span<const uint8_t> sent, const LineResult& result) {
  // The bytes of the write that fails went out before its fault: they belong to no recovery.
  const bool duringRecovery = lineGone_;
  if (result.done()) {
    lineGone_ = false;
    recoveryEndsAtOpen_ = false;
  } else {
    atWriteTimeout();
    if (result.stop == LineStop::kLost) atLineLost();
  }
  for (uint8_t byte : sent) followRecovery(byte, duringRecovery, result.stop == LineStop::kLost);
}

void DeskInvariants::atOpened() {
  if (std::exchange(recoveryEndsAtOpen_, false)) lineGone_ = false;
}

// The recovery ends with its STOP whole on the line, even where the write that took the last
// byte then timed out or found the line gone (the desk sends nothing more for that fault): a
// fault after it is a new one, with a STOP of its own. A write that goes through need not come.
void DeskInvariants::followRecovery(uint8_t byte, bool duringRecovery, bool lineLost) {
  if (writtenCommand_.empty()) writtenCommandBeganInRecovery_ = duringRecovery;
  writtenCommand_.push_back(byte);
  const size_t length = writtenCommand_[0] == kSwitchOff ? 1 : 2;
  if (writtenCommand_.size() < length) return;
  if (writtenCommandBeganInRecovery_ && IsStop(writtenCommand_)) {
    if (lineLost) {
      recoveryEndsAtOpen_ = true;
    } else {
      lineGone_ = false;
    }
  }
  writtenCommand_.clear();
}

bool DeskInvariants::takeRecoveryStop() {
  if (recoveryStopsDue_ == 0 || unmatchedLine_.size() < 2 || unmatchedLine_[0] != kStop ||
      unmatchedLine_[1] != kStop) {
    return false;
  }
  unmatchedLine_.pop_front();
  unmatchedLine_.pop_front();
  --recoveryStopsDue_;
  return true;
}

void DeskInvariants::matchLine() {
  const auto& writes = fake_.writes();
  for (; writesMatched_ < writes.size(); ++writesMatched_) {
    for (uint8_t byte : writes[writesMatched_].bytes) {
      frameLine(byte);
      unmatchedLine_.push_back(byte);
    }
  }
  // While the desk ends after a silent line, commands may be missing, but what reaches the
  // line must still be whole commands.
  if (lineMayLoseTail_) {
    unmatchedLine_.clear();
    notePeaks();
    return;
  }
  while (!unmatchedLine_.empty() && !expectedLine_.empty()) {
    if (unmatchedLine_.front() == expectedLine_.front()) {
      unmatchedLine_.pop_front();
      expectedLine_.pop_front();
      continue;
    }
    if (takeRecoveryStop()) continue;
    violation("the line got " + std::to_string(unmatchedLine_.front()) + " where " +
              std::to_string(expectedLine_.front()) + " was due");
    unmatchedLine_.pop_front();
    expectedLine_.pop_front();
  }
  while (takeRecoveryStop()) {
  }
  if (!unmatchedLine_.empty()) {
    violation("the line got bytes that no finished command accounts for: " +
              Bytes(std::vector<uint8_t>(unmatchedLine_.begin(), unmatchedLine_.end())));
    unmatchedLine_.clear();
  }
  if (!expectedLine_.empty()) {
    violation("a finished command did not reach the line whole: " +
              std::to_string(expectedLine_.size()) + " bytes missing");
    expectedLine_.clear();
  }
  notePeaks();
}

void DeskInvariants::frameLine(uint8_t byte) {
  lineCommand_.push_back(byte);
  const size_t length = lineCommand_[0] == kSwitchOff ? 1 : 2;
  if (lineCommand_.size() < length) return;
  if (!wellFormed(lineCommand_)) {
    violation("the line carries " + Bytes(lineCommand_) + ", which is no command");
  }
  if (lineCommand_.size() != 1) lastPositionOrStop_ = lineCommand_;
  lineCommand_.clear();
}

void DeskInvariants::eventServing(EventId id) {
  EventService& events = desk_->events;
  if (events.handlingError()) violation("an event is served while the error handler runs");
  if (depth(id) > 0) violation("an event re-enters its own handler");
  if (id == EventId::kTick && events.tickHolds() != 1) {
    violation("the tick is served while held " + std::to_string(events.tickHolds() - 1) + " times");
  }
  if (id == EventId::kF1) f1ServableSince_ = kNever;
  if (id == EventId::kF2) halted_ = false;
  ++depth_[static_cast<int>(id)];
}

void DeskInvariants::eventServed(EventId id) {
  --depth_[static_cast<int>(id)];
  // A handler that has returned has nothing under way any more.
  while (!underWay_.empty() && underWay_.back() > nesting()) underWay_.pop_back();
  if (id == EventId::kF1) halted_ = true;
}

void DeskInvariants::cellWritten(int row, int column) {
  if (row < 1 || row > Console::kRows || column < 1 || column > Console::kColumns) {
    violation("a write outside the screen at " + std::to_string(row) + "," +
              std::to_string(column));
  }
  if (row != Console::kRows) return;
  // The way out marks the bytes the line never got where the monitor shows them.
  if (desk_->link.quitting && desk_->console.cell(row, column).code == kUnsentMark &&
      column % 4 != 0 && column <= 72) {
    return;
  }
  // Only the monitor writes row 25: into the slot at monitorColumn and the blank slot after it,
  // never beyond column 76.
  const int slot = desk_->link.monitorColumn;
  if (column > 76 || column < slot + 1 || column > slot + 8) {
    violation("row 25 written outside the monitor slots, column " + std::to_string(column));
  }
}

void DeskInvariants::scrolled() {
  violation("the screen scrolled");
}

void DeskInvariants::checkEventDelays() {
  if (!desk_) return;
  const EventService& events = desk_->events;
  const double now = fake_.steadyNow();
  const bool f1Servable = desk_->started && events.occurred(EventId::kF1) &&
                          !events.running(EventId::kF1) && !events.handlingError() &&
                          events.deferrals() == 0;
  if (!f1Servable) {
    f1ServableSince_ = kNever;
  } else if (f1ServableSince_ == kNever) {
    f1ServableSince_ = now;
  } else if (now - f1ServableSince_ > kLongestEventDelay) {
    violation("an F1 that could be served waits " + std::to_string(now - f1ServableSince_) + " s");
    f1ServableSince_ = now;
  }
  if (!fake_.keysWaiting()) {
    keyWaitingSince_ = kNever;
  } else if (keyWaitingSince_ == kNever) {
    keyWaitingSince_ = now;
  } else if (now - keyWaitingSince_ > kLongestEventDelay) {
    violation("a key press waits " + std::to_string(now - keyWaitingSince_) +
              " s without being detected");
    keyWaitingSince_ = now;
  }
}

void DeskInvariants::atServicePoint() {
  if (!desk_) return;
  const EventService& events = desk_->events;
  const int column = desk_->link.monitorColumn;
  if (column < 0 || column > 68 || column % 4 != 0) {
    violation("the monitor position is no slot: " + std::to_string(column));
  }
  if (events.tickHolds() < 0) violation("negative tick hold count");
  if (events.unbalancedReleases() > 0) violation("the tick was released without a hold");
  if (halted_ && desk_->runningFlag == 1) violation("the desk runs after F1 without a later F2");
  checkEventDelays();
  notePeaks();
}

void DeskInvariants::atClockReading() {
  checkEventDelays();
}

void DeskInvariants::atIdle() {
  if (!desk_) return;
  checkEventDelays();
  if (desk_->events.anyReady()) violation("the desk idles while an event is ready");
}

void DeskInvariants::atWriteTimeout() {
  if (!desk_) return;
  // The way out's STOP is tried once more; when that attempt fails, the line may lose it.
  if (desk_->link.quitting) {
    lineMayLoseTail_ = true;
    return;
  }
  // The layout may have run on behind the halt: the desk owes the line a STOP once it answers,
  // as after a lost line.
  atLineLost();
}

void DeskInvariants::atMainLoopPoll() {
  if (!desk_) return;
  const EventService& events = desk_->events;
  if (events.tickHolds() != 0) {
    violation("the main loop polls with " + std::to_string(events.tickHolds()) + " tick holds");
  }
  if (events.deferrals() != 0) violation("the main loop polls with serving held back");
  if (events.handlingError()) violation("the main loop polls while the error handler runs");
  for (int d : depth_) {
    if (d != 0) violation("the main loop polls inside an event handler");
  }
  if (!sending_.empty()) violation("the main loop polls inside a send");
  underWay_.clear();  // the key handlers have returned
}

void DeskInvariants::atEnd(int exitStatus, bool f10Pressed) {
  // A line still failing at the end: the desk says it could not deliver its STOP.
  const bool stopUndelivered =
      exitStatus == error::kDeviceIoError && !desk_->wayOutNotes.empty() && lineMayLoseTail_;
  if (exitStatus != 0 && !stopUndelivered) {
    violation("the desk ended with status " + std::to_string(exitStatus) + ": " +
              desk_->errorReason);
  }
  if (desk_->settings.interfaceSwitch) matchLine();
  checkTrace();
  if (!lineCommand_.empty() && !lineMayLoseTail_) {
    violation("the line ends inside a command: " + Bytes(lineCommand_));
  }
  if (!f10Pressed || !desk_->settings.interfaceSwitch || lineMayLoseTail_) return;
  if (stopUndelivered) return;
  // The way out may switch the solenoid energised last off after the STOP.
  if (!IsStop(lastPositionOrStop_)) {
    violation("F10 ended the desk without STOP as the last command but a switch-off");
  }
}

void DeskInvariants::checkTrace() {
  const std::vector<std::vector<uint8_t>> traced = TracedCommands(trace_.lines);
  if (desk_->settings.interfaceSwitch) {
    // What the interface read, a first byte left alone at the end included.
    CommandDecoder decoder;
    const std::vector<uint8_t> line = fake_.lineBytes();
    std::vector<std::vector<uint8_t>> read;
    for (const DecodedCommand& c : decoder.feed(line)) read.push_back(c.bytes);
    for (const DecodedCommand& c : decoder.finish()) read.push_back(c.bytes);
    if (traced != read) {
      violation("the trace has " + std::to_string(traced.size()) + " commands, the line " +
                std::to_string(read.size()));
    }
  } else {
    // Without a line a command has gone out with its echo, which an event served before the
    // send finishes may follow with a command of its own: the trace holds the finished sends
    // in some order, and maybe sends that the end cut off after their echo.
    std::vector<std::vector<uint8_t>> unmatched = traced;
    for (const std::vector<uint8_t>& command : finished_) {
      const auto found = std::find(unmatched.begin(), unmatched.end(), command);
      if (found == unmatched.end()) {
        violation("the trace lacks " + Bytes(command));
        return;
      }
      unmatched.erase(found);
    }
    for (const Send& send : sending_) {
      const auto found = std::find(unmatched.begin(), unmatched.end(), send.command);
      if (found != unmatched.end()) unmatched.erase(found);
    }
    if (!unmatched.empty()) violation("the trace has " + Bytes(unmatched.front()) + " twice");
  }
  double last = 0;
  for (const std::string& line : trace_.lines) {
    const double t = LineTime(line);
    if (t < last) violation("the trace goes back in time: " + line);
    last = t;
    if (line.find("\"bytes\"") != std::string::npos && TextField(line, "cause").empty()) {
      violation("a command traced without a cause: " + line);
    }
  }
}

void DeskInvariants::notePeaks() {
  if (!desk_) return;
  peaks_.keyboard = std::max(peaks_.keyboard, desk_->keyboard.waiting.size());
  peaks_.readyEvents = std::max(peaks_.readyEvents, desk_->events.readyCount());
  peaks_.sendNesting = std::max(peaks_.sendNesting, sending_.size());
  peaks_.unmatchedLineBytes = std::max(peaks_.unmatchedLineBytes, expectedLine_.size());
}

float ProbingPlatform::timeOfDay() {
  const float t = FakePlatform::timeOfDay();
  invariants.atClockReading();
  return t;
}

double ProbingPlatform::steadySeconds() {
  const double t = FakePlatform::steadySeconds();
  invariants.atClockReading();
  return t;
}

void ProbingPlatform::atServicePoint(const ServicePointSite& where) {
  FakePlatform::atServicePoint(where);
  invariants.atServicePoint();
}

void ProbingPlatform::waitForKeyOrDeadline(double deadline) {
  invariants.atIdle();
  FakePlatform::waitForKeyOrDeadline(deadline);
}

LineResult ProbingPlatform::writeChannel(std::span<const uint8_t> bytes) {
  LineResult result = FakePlatform::writeChannel(bytes);
  invariants.atWrite(bytes.first(result.sent), result);
  return result;
}

LineResult ProbingPlatform::openChannel(std::string_view configuration) {
  LineResult result = FakePlatform::openChannel(configuration);
  // The device is gone: after the first open the desk takes this for a lost line.
  if (result.stop == LineStop::kRefused && result.error == error::kDeviceUnavailable) {
    invariants.atLineLost();
  }
  if (result.done()) {
    invariants.atOpened();
  } else {
    invariants.atWriteTimeout();
  }
  return result;
}

// A line found gone between writes gets its recovery STOP as one lost under a write does.
bool ProbingPlatform::channelHungUp() {
  const bool hungUp = FakePlatform::channelHungUp();
  if (hungUp) invariants.atLineLost();
  return hungUp;
}

LineResult ProbingPlatform::channelCondition() {
  LineResult condition = FakePlatform::channelCondition();
  if (!condition.done()) invariants.atLineLost();
  return condition;
}
