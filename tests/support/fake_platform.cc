// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {
constexpr double kDay = 86400.0;
}

FakePlatform::FakePlatform() {
  // The steady clock starts at 1000, so this stores an offset of 35000 and the time of day begins
  // at 10:00.
  setTimeOfDay(10 * 3600.0);
}

void FakePlatform::setTimeOfDay(double secondsSinceMidnight) {
  // Only the difference is kept, so the time of day goes on running with the steady clock: an
  // offset of 35000 gives 36000 at steady 1000 and 36010 at steady 1010.
  dayOffset_ = secondsSinceMidnight - steady_;
}

double FakePlatform::timeOfDayNow() const {
  double t = std::fmod(steady_ + dayOffset_, kDay);
  // fmod keeps the sign of its dividend, so a sum of -1 stays -1 until a day is added, which makes
  // it 86399.
  return t < 0 ? t + kDay : t;
}

// The target is fixed before any action runs. From 1000, advance(2) with actions due at 1001 and
// 1003 runs the first with the clock at 1001, stops at 1002 and leaves the second waiting.
void FakePlatform::advance(double seconds) {
  const double target = steady_ + seconds;
  while (!timedActions_.empty() && timedActions_.begin()->first <= target) {
    // The node leaves the map before its action runs, so the action may schedule others or move
    // the clock itself without meeting its own entry again.
    auto node = timedActions_.extract(timedActions_.begin());
    // An overdue action runs at the present time; the clock is never set back.
    if (node.key() > steady_) steady_ = node.key();
    node.mapped()();
  }
  if (target > steady_) steady_ = target;
  if (steady_ - kStart > virtualSecondsAllowed_) {
    char allowed[32];
    std::snprintf(allowed, sizeof allowed, "%g", virtualSecondsAllowed_);
    throw FakeClockRanOut(std::string("the virtual clock ran past the test's ") + allowed +
                          " s after " + std::to_string(servicePoints_) +
                          " service points; the last one: " + lastServicePoint());
  }
}

float FakePlatform::timeOfDay() {
  // The step comes before the reading, so a timed action can fall due inside a clock read and the
  // value returned already reflects it.
  advance(kReadStep);
  return static_cast<float>(timeOfDayNow());
}

double FakePlatform::steadySeconds() {
  advance(kReadStep);
  return steady_;
}

void FakePlatform::type(const std::string& keys) {
  for (char c : keys) pending_.push_back(KeyText(1, c));
}

void FakePlatform::press(const KeyText& keyText) {
  pending_.push_back(keyText);
}

void FakePlatform::flood(size_t count, std::function<KeyText(size_t)> keyAt, size_t buffered) {
  floodKeyAt_ = std::move(keyAt);
  floodCount_ = count;
  floodNext_ = 0;
  floodBuffered_ = buffered;
  floodArrivals_.clear();
  for (size_t i = 0; i < std::min(count, buffered); ++i) {
    // A leading null character marks an extended key. The keys that fit the buffer count as having
    // arrived now; later ones are recorded as reads make room.
    if (floodKeyAt_(i)[0] == '\0') floodArrivals_.push_back(steady_);
  }
}

std::optional<KeyText> FakePlatform::nextKeyPress() {
  if (!pending_.empty()) {
    progressed();
    KeyText next = pending_.front();
    pending_.pop_front();
    return next;
  }
  // An empty keyboard returns before progressed(), so a loop that merely polls it still counts as
  // spinning.
  if (floodNext_ >= floodCount_) return std::nullopt;
  progressed();
  advance(kFloodReadStep);
  // Reading one key makes room for the next one the terminal has to send.
  const size_t entering = floodNext_ + floodBuffered_;
  // floodNext_ still names the key being read: with 4 buffered, reading key 0 lets in key 4.
  if (entering < floodCount_ && floodKeyAt_(entering)[0] == '\0') {
    floodArrivals_.push_back(steady_);
  }
  return floodKeyAt_(floodNext_++);
}

void FakePlatform::atServicePoint(uint64_t number, std::function<void()> action) {
  servicePointActions_.emplace(number, std::move(action));
}

void FakePlatform::afterServicePoints(uint64_t after, std::function<void()> action) {
  atServicePoint(servicePoints_ + after, std::move(action));
}

void FakePlatform::atTime(double steadyTime, std::function<void()> action) {
  timedActions_.emplace(steadyTime, std::move(action));
}

void FakePlatform::atServicePoint(const ServicePointSite& where) {
  ++servicePoints_;
  lastServicePoint_ = where;
  // The count and the site are updated first, so the message names the point that broke the limit.
  if (++passesWithoutProgress_ > kMostPassesWithoutProgress) {
    throw FakeDeskSpins("the desk passed " + std::to_string(kMostPassesWithoutProgress) +
                        " service points without idling, reading a key or using the line"
                        " (spinning); the last one: " +
                        lastServicePoint());
  }
  if (atEachServicePoint) atEachServicePoint();
  // The map's beginning is looked up afresh each round, so an action scheduled from here for this
  // same point, or for one already passed, still runs in this pass.
  while (!servicePointActions_.empty() && servicePointActions_.begin()->first <= servicePoints_) {
    auto node = servicePointActions_.extract(servicePointActions_.begin());
    node.mapped()();
  }
}

std::string FakePlatform::lastServicePoint() const {
  if (servicePoints_ == 0) return "none";
  // The path from the source folder on, which is what a reader looks up.
  std::string_view file = lastServicePoint_.file;
  for (std::string_view folder : {"src/", "tests/"}) {
    if (const size_t at = file.rfind(folder); at != std::string_view::npos) {
      file.remove_prefix(at);
      break;
    }
  }
  return std::string(file) + ":" + std::to_string(lastServicePoint_.line) + " (" +
         lastServicePoint_.function + ")";
}

void FakePlatform::waitForKeyOrDeadline(double deadline) {
  ++idles_;
  // A wait that returns at once (a key already waiting, a deadline already past) is no
  // progress: on the machine it is a poll that does not sleep, and a loop of them spins.
  const double before = steady_;
  // Seeing the hang-up ends a wait without moving the clock, yet it is news to the desk, so it has
  // to count as progress.
  const bool hangUpSeenBefore = hangUpSeen_;
  waitOnClock(deadline);
  if (steady_ > before || hangUpSeen_ != hangUpSeenBefore) progressed();
}

void FakePlatform::waitOnClock(double deadline) {
  if (keysWaiting()) return;
  if (seesHangUp()) return;
  if (std::isinf(deadline) && timedActions_.empty()) throw FakeStalled{};
  // Jump to the earlier of the deadline and the next scripted action; stop early once that
  // action has typed something or taken the line away.
  while (!timedActions_.empty() && timedActions_.begin()->first <= deadline) {
    // For an overdue action the step is negative; advance() still runs it and leaves the clock
    // alone.
    advance(timedActions_.begin()->first - steady_);
    if (keysWaiting() || seesHangUp()) return;
  }
  // With no deadline the loop has used up the whole script, and nothing in it typed a key or
  // showed a hang-up.
  if (std::isinf(deadline)) throw FakeStalled{};
  if (deadline > steady_) advance(deadline - steady_);
}

bool FakePlatform::haltOrQuitWaiting() const {
  return std::any_of(pending_.begin(), pending_.end(), [](const KeyText& text) {
    return text == key::Extended(key::kF1) || text == key::Extended(key::kF10);
  });
}

bool FakePlatform::seesHangUp() {
  // Latched until an open succeeds, so one loss ends one wait only.
  if (hangUpSeen_ || !open_ || !lineLost_ || !waitsSeeHangUps) return false;
  hangUpSeen_ = true;
  return true;
}

LineResult FakePlatform::openChannel(std::string_view configuration) {
  openAttempts_.push_back(steady_);
  progressed();
  if (lineLost_) return LineResult::Refused(error::kDeviceUnavailable, "fake device gone");
  if (openRefusal != 0) return LineResult::Refused(openRefusal, "fake device refused");
  if (strangerUnderName != NotTheLine::kNone) {
    return LineResult::Lost(0, "fake: not the line", strangerUnderName);
  }
  // Reached only when no earlier check applies, so time-outs set by failOpens() are not used up
  // while the line is lost or refused.
  if (failingOpens_ > 0) {
    --failingOpens_;
    return LineResult::TimedOut(0, "fake open timed out");
  }
  open_ = true;
  hangUpSeen_ = false;
  channelLog_.push_back("open " + std::string(configuration));
  return LineResult::Done();
}

LineResult FakePlatform::writeChannel(std::span<const uint8_t> bytes) {
  ++writeAttempts_;
  progressed();
  // Runs before the state is examined, so a hook that calls loseLine() affects this very write.
  if (beforeWriteAttempt) beforeWriteAttempt();
  if (!open_) RaiseError(error::kChannelNotOpen, ErrorModule::kLink, 0, "channel not open");
  // Without a wait limit, a write notices the terminal only after channelCondition() or an earlier
  // write has found it.
  if (becameTerminal_ && (tookTerminalAway_ || waitLimit_ != kNoLimit)) {
    tookTerminalAway_ = true;
    return LineResult::Lost(0, "fake: became a terminal", NotTheLine::kBecameTerminal);
  }
  if (lineLost_) {
    const size_t taken = std::min(bytesTakenByFailingWrite_, bytes.size());
    if (taken > 0)
      writes_.push_back({std::vector<uint8_t>(bytes.begin(), bytes.begin() + taken), steady_});
    // After loseLine(1), a write of two bytes records one and reports one taken; the next write
    // records none.
    bytesTakenByFailingWrite_ = 0;  // the line is gone after these
    return LineResult::Lost(taken, "fake line gone");
  }
  if (failingWrites_ > 0) {
    --failingWrites_;
    // As on the real line, the wait gives up once F1 or F10 (or a quit signal) is waiting.
    const double waitEnd = std::min(steady_ + writeTimeoutSeconds, waitLimit_);
    constexpr double kWaitStep = 0.01;
    // Short steps let a scripted F1 or F10 end the wait within about 10 ms of being typed. With no
    // time-out set, the loop is skipped.
    while (steady_ < waitEnd && !haltOrQuitWaiting()) {
      advance(std::min(kWaitStep, waitEnd - steady_));
    }
    // The byte count is not cleared here, so each write of a failWrites() series gives up the same
    // number, capped at its own length.
    const size_t taken = std::min(bytesTakenByFailingWrite_, bytes.size());
    if (taken > 0)
      writes_.push_back({std::vector<uint8_t>(bytes.begin(), bytes.begin() + taken), steady_});
    return LineResult::TimedOut(taken, "fake write timed out");
  }
  writes_.push_back({std::vector<uint8_t>(bytes.begin(), bytes.end()), steady_});
  return LineResult::Done(bytes.size());
}

LineResult FakePlatform::channelCondition() {
  ++lineQueries_;
  if (becameTerminal_ && open_) {
    tookTerminalAway_ = true;
    return LineResult::Lost(0, "fake: became a terminal", NotTheLine::kBecameTerminal);
  }
  if (open_ && lineLost_) return LineResult::Lost(0, "fake line gone");
  return LineResult::Done();
}

void FakePlatform::lineBecomesTerminal() {
  becameTerminal_ = true;
  strangerUnderName = NotTheLine::kBecameTerminal;
}

void FakePlatform::closeChannel() {
  // A second close neither logs nor runs the hook again.
  if (!open_) return;
  open_ = false;
  channelLog_.push_back("close");
  if (afterClose) afterClose();
}

std::vector<uint8_t> FakePlatform::lineBytes() const {
  std::vector<uint8_t> all;
  for (const auto& write : writes_) all.insert(all.end(), write.bytes.begin(), write.bytes.end());
  return all;
}

void FakePlatform::awaitAnyKey() {
  ++anyKeyWaits_;
  progressed();
  // Does not block: without a waiting key, promptAnswer stays as it was.
  if (pending_.empty()) return;
  promptAnswer = pending_.front();
  pending_.pop_front();
}
