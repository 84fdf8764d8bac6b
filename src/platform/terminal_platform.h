// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/terminal.h"
#include "platform/key_check_pacer.h"
#include "platform/key_decoder.h"
#include "platform/precise_wait.h"
#include "platform/size_notice.h"

struct screen;

/// The terminal could not be set up by curses: the desk ends with status 1.
class TerminalUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Rows `first` to `last` of a screen model, shown below the band before them.
struct ConsoleRows {
  const Console* console;
  int first;
  int last;
};

/// The real terminal through ncursesw, and the system clocks. It owns the terminal from
/// construction to shutdown and puts it back on every way out.
class TerminalPlatform : public Terminal {
 public:
  /// Takes over the terminal; throws TerminalUnusable when it cannot be used.
  TerminalPlatform();
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  float timeOfDay() override;
  double steadySeconds() override;
  std::chrono::system_clock::time_point wallClock() override {
    return std::chrono::system_clock::now();
  }

  std::optional<KeyText> nextKeyPress() override;
  bool showsWholeDesk() override;
  std::optional<double> unfinishedStringSince() override { return stringSince_; }

  /// Copies the screen model to the terminal, which curses then updates where it changed.
  void present(const Console& console) override;
  void waitForKeyOrDeadline(double deadline) override;
  void presentWhenLineWaits(const Console& console) override;
  /// Shows the bands one below the other from the terminal's top row, for a view taller than
  /// 80 x 25 (the simulator's of every area); what the terminal has no room for is left out.
  void presentStacked(std::span<const ConsoleRows> bands);
  /// The terminal's rows now.
  int rows() const;

  bool isInteractive() override;
  void discardTypedKeys() override;
  void awaitAnyKey() override;

  /// The screen model that presentWhenLineWaits noted, once: a write on the line takes it as it
  /// begins and shows it if it has to wait.
  const Console* takeScreenForLineWait() { return std::exchange(screenForLineWait_, nullptr); }

  /// True when F1 or F10 has been typed and not yet taken, a quit signal has come or the
  /// terminal is gone: what a wait for the line gives way to.
  bool haltOrQuitWaiting();
  /// The waits for a key watch `fd` (the open line; -1 for none) for its hang-up, and end when
  /// they see it: an adapter pulled out while the desk idles wakes it at once.
  void watchForHangUp(int fd) {
    watched_ = fd;
    watchedHungUp_ = false;
  }
  /// True once a wait has seen the watched descriptor hang up; it is not watched again then.
  bool watchedHungUp() const { return watched_ >= 0 && watchedHungUp_; }

  /// Who the size notice says needs 80 × 25 cells (kDeskNeeds unless set).
  void setSizeNoticeNeeds(std::string_view needs) { sizeNoticeNeeds_ = needs; }

  /// Gives the terminal back and prints `finalScreen` on the normal screen, so that the desk's
  /// last picture stays in view after leaving curses' alternate screen.
  void shutdown(const Console& finalScreen);

 private:
  /// Reads what the terminal has sent and queues the keys it completes; once the escape delay
  /// has passed after a held-back ESC, queues what that means alone.
  void readTerminal();
  /// Notes when the string the decoder is in began, at the read `now` that brought it.
  void noteUnfinishedString(double now);
  /// Waits until input arrives, the steady clock reaches `deadline` (infinity: no limit) or the
  /// escape delay ends.
  void pollKeyboard(double deadline);
  void presentSizeNotice(bool halted, bool lineLost);
  /// Row `row` of `console`, its first `columns` cells, on the terminal's row `line` (from 0).
  void paintRow(const Console& console, int row, int line, int columns);
  void parkCursor();
  short colourPair(int foreground, int background);
  void endCurses();

  int watched_ = -1;
  bool watchedHungUp_ = false;
  screen* screen_ = nullptr;
  bool keyboardOpen_ = true;
  /// The terminal hung up; taken once as F10.
  bool terminalLost_ = false;
  KeyDecoder decoder_;
  /// When the bytes the decoder holds back stand for themselves (steadySeconds).
  double escapeDeadline_ = 0;
  /// The string the decoder is in (by KeyDecoder::stringsBegun) and when it began.
  uint64_t string_ = 0;
  std::optional<double> stringSince_;
  std::deque<KeyText> typedAhead_;
  KeyCheckPacer keyChecks_;
  precise_wait::Waiter waiter_;
  const Console* screenForLineWait_ = nullptr;
  bool presented_ = false;
  bool cursorParked_ = false;
  uint64_t presentedRevision_ = 0;
  bool resized_ = false;
  std::map<std::pair<int, int>, short> colourPairs_;
  std::string sizeNoticeNeeds_{kDeskNeeds};
};

/// The terminal the desk program runs on. Each program links one definition: the shipped one
/// (src/main_terminal.cc) makes a plain TerminalPlatform; the fault test build makes one that
/// fails on purpose.
std::unique_ptr<TerminalPlatform> MakeDeskTerminal();

/// The time of day of a local time reading as the desk's clock gives it: seconds since midnight,
/// always below 86400, also in a leap second and where single precision would round up.
float SecondsSinceMidnight(const std::tm& local, long nanoseconds);
