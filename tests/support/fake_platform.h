// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/service_point.h"
#include "core/terminal.h"
#include "link/serial_line.h"

/// Thrown when the desk would wait for ever on the fake (no key, no deadline, nothing scripted).
struct FakeStalled {};

/// Thrown when the virtual clock has run past the test's bound: the desk went round without
/// ending, idling between rounds, as a quit that is never seen would make it. No numbered
/// error, so no way out of the desk catches it; the test fails with the message, which names
/// the last service point.
class FakeClockRanOut : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Thrown when the desk spins: it passed FakePlatform::kMostPassesWithoutProgress service
/// points without idling, reading a key or using the line. Caught by no way out of the desk,
/// as FakeClockRanOut; the message names the last service point.
class FakeDeskSpins : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// A deterministic machine for tests, terminal and line in one so that both run on one virtual
/// clock. The clock only moves when the desk reads it (a little per read) or idles (straight to
/// the deadline or the next scripted action); the keyboard is scripted, and the serial line
/// records what it is given and can be made to time out or go away.
class FakePlatform : public Terminal, public SerialLine {
 public:
  /// Each clock read moves the virtual clock on by this much, so polling waits end.
  static constexpr double kReadStep = 0.0001;

  FakePlatform();

  // Clock.
  /// How far the virtual clock may run in one test before FakeClockRanOut ends it: an hour of
  /// operation, well past what a case needs. This bound catches a desk that goes on idling; a
  /// desk that spins may not move the clock at all (the tick not yet running, nothing read),
  /// and kMostPassesWithoutProgress (FakeDeskSpins) catches that.
  static constexpr double kDefaultVirtualSecondsAllowed = 3600.0;
  /// Raises (or lowers) the bound, counted from the fake's creation; a soak of a day sets its
  /// own.
  void allowVirtualSeconds(double seconds) { virtualSecondsAllowed_ = seconds; }
  double virtualSecondsAllowed() const { return virtualSecondsAllowed_; }
  /// Places the time of day; the steady clock is not affected.
  void setTimeOfDay(double secondsSinceMidnight);
  /// Moves the virtual clock on, running timed actions that fall due on the way.
  void advance(double seconds);
  double steadyNow() const { return steady_; }
  double timeOfDayNow() const;
  float timeOfDay() override;
  double steadySeconds() override;
  /// A fixed calendar time, so that traces compare.
  std::chrono::system_clock::time_point wallClock() override { return wallClockAt; }
  std::chrono::system_clock::time_point wallClockAt =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{10};

  // Keyboard.
  /// Types each character of `keys` as one ordinary key press.
  void type(const std::string& keys);
  /// One key press, e.g. key::Extended(key::kF1).
  void press(const KeyText& keyText);
  void pressF1() { press(key::Extended(key::kF1)); }
  void pressF2() { press(key::Extended(key::kF2)); }
  void pressF10() { press(key::Extended(key::kF10)); }
  /// A flood of `count` key presses, key `i` being keyAt(i), such as a paste: the terminal sends
  /// them as fast as they are read, with at most `buffered` of them waiting unread at any time,
  /// as the input buffer of a pseudo-terminal holds them back. Reading one costs kFloodReadStep
  /// of virtual time. Keys typed or pressed meanwhile are read first.
  void flood(size_t count, std::function<KeyText(size_t)> keyAt, size_t buffered);
  static constexpr double kFloodReadStep = 1e-6;
  /// The steady times at which the flood's extended keys (F1, say) reached the input buffer.
  const std::vector<double>& floodExtendedKeyArrivals() const { return floodArrivals_; }
  size_t floodKeysRead() const { return floodNext_; }
  bool keysWaiting() const { return !pending_.empty() || floodNext_ < floodCount_; }
  std::optional<KeyText> nextKeyPress() override;
  /// False stands for a terminal too small for the whole desk.
  bool wholeDesk = true;
  bool showsWholeDesk() override { return wholeDesk; }
  /// The steady time at which an unfinished terminal string began; nothing while none is open.
  std::optional<double> stringOpenSince;
  std::optional<double> unfinishedStringSince() override { return stringOpenSince; }

  // Script.
  /// How many service points in a row the desk may pass without idling, reading a key or
  /// using the line before FakeDeskSpins ends the case as spinning. A real case passes a few
  /// hundred at most between two of these (a tick's momentum scan); the bound is reached in a
  /// fraction of a second of real time in every build, the sanitizers' included, whether or
  /// not the loop reads the clock.
  static constexpr uint64_t kMostPassesWithoutProgress = 100000;
  /// Service points passed since the desk last idled, read a key or used the line.
  uint64_t passesWithoutProgress() const { return passesWithoutProgress_; }
  /// Runs `action` when the desk reaches its `number`-th service point (counted from 1).
  void atServicePoint(uint64_t number, std::function<void()> action);
  /// Runs `action` at service point number servicePoints() + `after`.
  void afterServicePoints(uint64_t after, std::function<void()> action);
  /// Runs `action` once the steady clock has reached `steadyTime`.
  void atTime(double steadyTime, std::function<void()> action);
  uint64_t servicePoints() const { return servicePoints_; }
  /// Runs at every service point, before the actions scheduled for it.
  std::function<void()> atEachServicePoint;
  void atServicePoint(const ServicePointSite& where) override;
  /// "file:line (function)" of the last service point, "none" before the first.
  std::string lastServicePoint() const;

  // Idling.
  void present(const Console&) override {
    ++presents_;
    if (afterPresent) afterPresent();
  }
  /// Runs after every present, when the desk's screen is what the operator sees.
  std::function<void()> afterPresent;
  void waitForKeyOrDeadline(double deadline) override;
  int presents() const { return presents_; }
  int idles() const { return idles_; }

  // Serial channel.
  struct Write {
    std::vector<uint8_t> bytes;
    double steadyTime;
  };
  LineResult openChannel(std::string_view configuration) override;
  LineResult writeChannel(std::span<const uint8_t> bytes) override;
  void closeChannel() override;
  bool channelIsOpen() const override { return open_; }
  void limitWaits(double deadline) override { waitLimit_ = deadline; }
  /// What the desk last gave limitWaits (infinity before).
  double waitLimit() const { return waitLimit_; }
  /// How long a write that times out waits on the virtual clock first (none by default); a
  /// limit from limitWaits cuts it short, and so does F1 or F10 typed meanwhile.
  double writeTimeoutSeconds = 0;
  bool channelHungUp() override { return open_ && hangUpSeen_; }
  LineResult channelCondition() override;
  /// How often the desk has asked the device whether it is there.
  int lineQueries() const { return lineQueries_; }
  /// The next `count` writes time out, each after the first `bytesTaken` of its bytes went out.
  void failWrites(int count, size_t bytesTaken = 0) {
    failingWrites_ = count;
    bytesTakenByFailingWrite_ = bytesTaken;
  }
  /// The next `count` opens time out.
  void failOpens(int count) { failingOpens_ = count; }
  /// The device goes away (adapter unplugged): writes find the line lost, each after the first
  /// `bytesTaken` of its bytes went out, opens are refused with error 68 until restoreLine(),
  /// asking the device finds it gone, and a wait for a key ends at once and sees the open channel
  /// hang up.
  void loseLine(size_t bytesTaken = 0) {
    lineLost_ = true;
    bytesTakenByFailingWrite_ = bytesTaken;
  }
  void restoreLine() { lineLost_ = false; }
  /// A session takes the open line as its terminal: the next look at the line finds it so, and
  /// so does a write while the desk ends (which asks first); no byte reaches the line from then
  /// on, and until strangerUnderName is set back, opens find it not the line.
  void lineBecomesTerminal();
  /// While not kNone, opens find a device under the name that is not the line: lost, with
  /// this as the reason.
  NotTheLine strangerUnderName = NotTheLine::kNone;
  /// Opens are refused with error `number` (e.g. 25: the name now leads to a file that is no
  /// serial line) until this is set back to 0.
  int16_t openRefusal = 0;
  /// False: a wait for a key does not see the channel hang up when its device goes; only
  /// asking the device finds it gone.
  bool waitsSeeHangUps = true;
  /// Steady clock readings of every open attempt, the failed ones included.
  const std::vector<double>& openAttempts() const { return openAttempts_; }
  /// Runs before every write attempt, a timed-out one included.
  std::function<void()> beforeWriteAttempt;
  /// Runs after the channel has been closed.
  std::function<void()> afterClose;
  int writeAttempts() const { return writeAttempts_; }
  /// Every byte that reached the line, in order.
  std::vector<uint8_t> lineBytes() const;
  const std::vector<Write>& writes() const { return writes_; }
  /// "open <configuration>" and "close" in the order they happened.
  const std::vector<std::string>& channelLog() const { return channelLog_; }

  // Program end.
  bool interactive = false;
  bool isInteractive() override { return interactive; }
  void discardTypedKeys() override {
    pending_.clear();
    ++discards_;
  }
  /// Takes the next waiting key press as the answer to the prompt.
  void awaitAnyKey() override;
  int anyKeyWaits() const { return anyKeyWaits_; }
  int discards() const { return discards_; }
  /// The key press awaitAnyKey took, if any.
  std::optional<KeyText> promptAnswer;

 private:
  bool haltOrQuitWaiting() const;
  /// The wait for a key: moves the clock to the deadline or the next scripted action.
  void waitOnClock(double deadline);
  /// The desk did something the fake sees: it is not spinning.
  void progressed() { passesWithoutProgress_ = 0; }
  /// True for the wait that first sees the open channel hang up once its device has gone; as on
  /// the real terminal, later waits no longer watch it and end only for keys and deadlines.
  bool seesHangUp();

  static constexpr double kStart = 1000.0;
  double steady_ = kStart;
  double virtualSecondsAllowed_ = kDefaultVirtualSecondsAllowed;
  ServicePointSite lastServicePoint_;
  double dayOffset_ = 0.0;  // time of day = fmod(steady_ + dayOffset_, 86400)
  std::deque<KeyText> pending_;
  std::function<KeyText(size_t)> floodKeyAt_;
  size_t floodCount_ = 0;
  size_t floodNext_ = 0;
  size_t floodBuffered_ = 0;
  std::vector<double> floodArrivals_;
  uint64_t servicePoints_ = 0;
  uint64_t passesWithoutProgress_ = 0;
  std::multimap<uint64_t, std::function<void()>> servicePointActions_;
  std::multimap<double, std::function<void()>> timedActions_;
  int presents_ = 0;
  int idles_ = 0;
  bool open_ = false;
  int failingWrites_ = 0;
  size_t bytesTakenByFailingWrite_ = 0;
  int failingOpens_ = 0;
  int writeAttempts_ = 0;
  std::vector<Write> writes_;
  std::vector<std::string> channelLog_;
  int anyKeyWaits_ = 0;
  int discards_ = 0;
  bool lineLost_ = false;
  static constexpr double kNoLimit = std::numeric_limits<double>::infinity();
  bool becameTerminal_ = false;
  bool tookTerminalAway_ = false;
  double waitLimit_ = std::numeric_limits<double>::infinity();
  bool hangUpSeen_ = false;
  int lineQueries_ = 0;
  std::vector<double> openAttempts_;
};
