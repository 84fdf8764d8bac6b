// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/desk_probe.h"
#include "desk/desk.h"
#include "support/fake_platform.h"
#include "support/trace_lines.h"

/// The rules the desk must keep whatever is typed at it, however events are timed and however
/// the line misbehaves; checked while the desk runs. Each broken rule is reported through
/// `violation` with what was seen.
class DeskInvariants : public DeskProbe, public ConsoleObserver {
 public:
  /// How long an F1 that can be served, or a key press the desk has not taken in, may wait
  /// while the desk keeps the processor: a few passes of any loop, never a pause.
  static constexpr double kLongestEventDelay = 0.005;

  explicit DeskInvariants(FakePlatform& fake) : fake_(fake) {}
  /// Starts watching `desk`; call before its start-up.
  void watch(Desk& desk);

  // Where the platform sees the desk.
  void atServicePoint();
  void atClockReading();
  void atIdle();
  void atWriteTimeout();
  /// The platform found the device gone: the desk owes the line a STOP of its own once it is
  /// back, outside any send.
  void atLineLost();
  /// A write gave `sent` to the line and ended with `result`.
  void atWrite(std::span<const uint8_t> sent, const LineResult& result);
  /// An open went through.
  void atOpened();
  /// The main loop is about to poll the keyboard.
  void atMainLoopPoll();
  /// The desk has ended with `exitStatus`; `f10Pressed`: F10 was typed before the end.
  void atEnd(int exitStatus, bool f10Pressed);

  // DeskProbe.
  void sendStarted(std::span<const uint8_t> command) override;
  void sendFinished(std::span<const uint8_t> command) override;
  void eventServing(EventId id) override;
  void eventServed(EventId id) override;
  void runningFlagPassed() override;
  // ConsoleObserver.
  void cellWritten(int row, int column) override;
  void scrolled() override;

  /// Reports a broken rule that the caller found.
  void report(const std::string& what) { violation(what); }
  /// Every broken rule, in the order found; empty while all hold.
  const std::vector<std::string>& violations() const { return violations_; }
  /// Stop at the first broken rule (the fuzzer) instead of collecting them (the soak).
  bool abortOnViolation = false;

  /// The largest sizes that the desk's queues reached; they must stay bounded.
  struct QueuePeaks {
    size_t keyboard = 0;
    size_t readyEvents = 0;
    size_t sendNesting = 0;
    size_t unmatchedLineBytes = 0;
  };
  const QueuePeaks& peaks() const { return peaks_; }
  uint64_t commandsSent() const { return commandsSent_; }

 private:
  void violation(const std::string& what);
  bool wellFormed(std::span<const uint8_t> command) const;
  bool allowedDuringHalt(std::span<const uint8_t> command) const;
  void checkEventDelays();
  void matchLine();
  /// Every command that went out is traced once, in the order it went out, with a cause.
  void checkTrace();
  bool takeRecoveryStop();
  /// True when what the line got and no command accounts for yet holds a whole GO.
  bool lineGotGo() const;
  /// Cuts the line into commands by their first bytes and checks each.
  void frameLine(uint8_t byte);
  /// Follows the line byte by byte as it is written, to see a recovery's STOP become whole.
  void followRecovery(uint8_t byte, bool duringRecovery, bool lineLost);
  void notePeaks();
  int depth(EventId id) const { return depth_[static_cast<int>(id)]; }
  /// Where a command is being started: how deep in handlers and sends.
  size_t nesting() const;

  FakePlatform& fake_;
  Desk* desk_ = nullptr;
  RecordingTrace trace_;
  /// Commands whose send finished, in that order.
  std::vector<std::vector<uint8_t>> finished_;
  std::vector<std::string> violations_;
  std::array<int, 4> depth_{};
  struct Send {
    std::vector<uint8_t> command;
    uint64_t sendsStartedBefore;
    uint64_t bytesEchoedBefore;
    uint64_t lineLossesBefore;
  };
  /// Commands handed to the link whose send has not finished, innermost last.
  std::vector<Send> sending_;
  void checkEcho(const Send& send);
  uint64_t sendsStarted_ = 0;
  uint64_t commandsSent_ = 0;
  /// The nesting of each handler that has passed its running flag and not yet sent.
  std::vector<size_t> underWay_;
  /// Bytes of finished commands that the line has not shown yet.
  std::deque<uint8_t> expectedLine_;
  size_t writesMatched_ = 0;
  std::deque<uint8_t> unmatchedLine_;
  uint64_t lineLosses_ = 0;
  /// One recovery STOP is owed for every time the line went away and came back.
  int recoveryStopsDue_ = 0;
  bool lineGone_ = false;
  /// The command being written, as the line gets it, and whether its first byte went out while
  /// the line was gone (a recovery's own) or before (a half-sent command's, paid in the recovery).
  std::vector<uint8_t> writtenCommand_;
  bool writtenCommandBeganInRecovery_ = false;
  /// The recovery's STOP went out whole under a write that found the line gone: the recovery
  /// ends once the device opens again.
  bool recoveryEndsAtOpen_ = false;
  std::vector<uint8_t> lineCommand_;
  /// The newest command on the line other than a switch-off.
  std::vector<uint8_t> lastPositionOrStop_;
  bool lineMayLoseTail_ = false;
  /// From the end of an F1 to the start of the next F2.
  bool halted_ = false;
  double f1ServableSince_ = kNever;
  double keyWaitingSince_ = kNever;
  QueuePeaks peaks_;
  static constexpr double kNever = std::numeric_limits<double>::infinity();
};

/// The fake platform, reporting to the invariants wherever the desk meets the machine.
class ProbingPlatform : public FakePlatform {
 public:
  ProbingPlatform() : invariants(*this) {}
  float timeOfDay() override;
  double steadySeconds() override;
  void atServicePoint(const ServicePointSite& where) override;
  void waitForKeyOrDeadline(double deadline) override;
  LineResult writeChannel(std::span<const uint8_t> bytes) override;
  LineResult openChannel(std::string_view configuration) override;
  bool channelHungUp() override;
  LineResult channelCondition() override;

  DeskInvariants invariants;
};
