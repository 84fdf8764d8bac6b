// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_platform.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/console.h"
#include "core/cp437.h"
#include "core/halt_field.h"
#include "link/lost_line_notice.h"
#include "platform/cell_look.h"
#include "platform/precise_wait.h"
#include "platform/quit_signals.h"
#include "platform/size_notice.h"
#include "platform/terminal_guard.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_size_limit.h"

namespace {

// The CGA colour numbers 0 to 7 in curses' numbering; 8 to 15 are the bright versions.
constexpr std::array<short, 8> kCgaToCurses = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

// Escape alone reacts at once; escape sequences from the terminal arrive within this, also
// over a slow SSH connection.
constexpr double kEscapeDelaySeconds = 0.05;
constexpr int kPromptPauseMs = 500;
// What the input buffer of a terminal holds: one read takes all that waits there.
constexpr size_t kMostBytesPerRead = 4096;
// How long a service point that found no key lets the next ones pass without looking again.
constexpr double kKeyCheckInterval = 50e-6;

// The desk's glyphs need a UTF-8 locale. A C locale is nearly always a missing LANG on a
// terminal that speaks UTF-8 anyway. Only the character set is taken from the environment:
// loading the other categories costs a third of a millisecond at start-up, and nothing of the
// desk is to be formatted by them.
void ChooseLocale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// What a way out writes to leave curses' screen when curses itself cannot run any more.
std::string LeaveSequence() {
  return Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
}

// The sequences this TERM's terminfo gives for the keys curses knows, with their key texts.
std::vector<std::pair<std::string, KeyText>> TerminfoKeys() {
  std::vector<std::pair<std::string, KeyText>> keys;
  for (int code = KEY_MIN; code <= KEY_MAX; ++code) {
    const std::optional<KeyText> text = KeyTextForKeyCode(code);
    if (!text) continue;
    char* sequence = keybound(code, 0);
    if (sequence == nullptr) continue;
    keys.emplace_back(sequence, *text);
    std::free(sequence);
  }
  return keys;
}

// curses reads one byte per system call; behind a paste of megabytes, F1 would wait seconds
// for its turn. With keypad off and nothing pushed back, curses holds no byte of its own after
// a wgetch, so what the terminal has sent meanwhile is read here at once, in order.
void TakeWaitingBytes(std::string& bytes, size_t most) {
  int waiting = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting <= 0) return;
  const size_t wanted = std::min(static_cast<size_t>(waiting), most - std::min(most, bytes.size()));
  if (wanted == 0) return;
  const size_t before = bytes.size();
  bytes.resize(before + wanted);
  const ssize_t got = read(STDIN_FILENO, bytes.data() + before, wanted);
  bytes.resize(before + (got > 0 ? static_cast<size_t>(got) : 0));
}

std::string TrimmedRow(const Console& console, int row) {
  std::string text = console.rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

float SecondsSinceMidnight(const std::tm& local, long nanoseconds) {
  // Near midnight the float closest to 86399.99... is 86400 itself; the desk's clock never
  // shows that (it would be the next day's 0).
  constexpr float kLastBeforeMidnight = 86400.0f - 1.0f / 128.0f;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         static_cast<double>(nanoseconds) * 1e-9;
  return std::min(static_cast<float>(seconds), kLastBeforeMidnight);
}

TerminalPlatform::TerminalPlatform() : keyChecks_(kKeyCheckInterval) {
  ChooseLocale();
  // curses sets the terminal's modes through its output.
  const int terminal = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  terminal_guard::Install(terminal);
  terminal_size_limit::Apply(terminal);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    terminal_guard::Disarm();
    const char* term = std::getenv("TERM");
    throw TerminalUnusable(std::string("the terminal cannot be used (TERM=") + (term ? term : "") +
                           ")");
  }
  terminal_guard::Arm(LeaveSequence());
  // Ctrl+C, Ctrl+Backslash and Ctrl+Z are keys, no signals: the desk's key decoder gives them their
  // meaning, so that none of them ends or suspends the desk without a STOP.
  raw();
  noecho();
  nonl();
  // curses hands over the bytes as they come; the decoder knows more terminals than TERM says.
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  decoder_ = KeyDecoder(TerminfoKeys());
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  // A terminal that cannot hide the cursor (TERM=vt100) gets it parked in one cell after each
  // update, instead of left wherever the last change was drawn.
  cursorParked_ = curs_set(0) == ERR;
  leaveok(stdscr, cursorParked_ ? FALSE : TRUE);
  if (has_colors()) {
    start_color();
    // Outside the desk's 80 x 25 cells the terminal keeps its own colours.
    use_default_colors();
  }
  keyboardOpen_ = isatty(STDIN_FILENO);
  precise_wait::TightenTimerSlack();
}

TerminalPlatform::~TerminalPlatform() {
  endCurses();
  if (screen_ != nullptr) delscreen(screen_);
}

void TerminalPlatform::endCurses() {
  if (isendwin() == TRUE) return;
  endwin();
  terminal_guard::Disarm();
}

void TerminalPlatform::shutdown(const Console& finalScreen) {
  // A terminal narrower than the desk would wrap each row into two.
  const int width = std::min(COLS, Console::kColumns);
  endCurses();
  std::string text;
  for (int row = 1; row <= Console::kRows; ++row) {
    text += FirstCells(TrimmedRow(finalScreen, row), width) + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

float TerminalPlatform::timeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return SecondsSinceMidnight(local, now.tv_nsec);
}

double TerminalPlatform::steadySeconds() {
  return precise_wait::SteadyNow();
}

void TerminalPlatform::readTerminal() {
  if (!keyboardOpen_) return;
  terminal_size_limit::Apply(STDOUT_FILENO);
  std::string bytes;
  // A bounded read: a steady stream of input (a paste) must not keep the desk reading past its
  // next service point.
  for (int c = wgetch(stdscr); c != ERR; c = wgetch(stdscr)) {
    if (c == KEY_RESIZE) resized_ = true;
    if (c >= 0 && c <= 0xff) {
      bytes.push_back(static_cast<char>(c));
      TakeWaitingBytes(bytes, kMostBytesPerRead);
    }
    if (bytes.size() >= kMostBytesPerRead) break;
  }
  std::vector<KeyText> keys;
  if (!bytes.empty()) {
    keys = decoder_.feed(bytes);
    const double now = steadySeconds();
    escapeDeadline_ = now + kEscapeDelaySeconds;
    noteUnfinishedString(now);
  } else if (decoder_.pending() && steadySeconds() >= escapeDeadline_) {
    keys = decoder_.flush();
    noteUnfinishedString(escapeDeadline_);
  }
  for (KeyText& text : keys) typedAhead_.push_back(std::move(text));
}

void TerminalPlatform::noteUnfinishedString(double now) {
  if (!decoder_.inString()) {
    stringSince_.reset();
  } else if (!stringSince_ || decoder_.stringsBegun() != string_) {
    string_ = decoder_.stringsBegun();
    stringSince_ = now;
  }
}

std::optional<KeyText> TerminalPlatform::nextKeyPress() {
  // A quit signal, or the terminal gone (closed window, dropped connection, also under nohup):
  // nobody is left at the keys, and the desk ends as F10 ends it.
  if (terminal_guard::TakeQuitRequest()) return key::Extended(key::kF10);
  if (std::exchange(terminalLost_, false)) return key::Extended(key::kF10);
  if (typedAhead_.empty()) {
    const double now = steadySeconds();
    if (!keyChecks_.due(now)) return std::nullopt;
    readTerminal();
    if (typedAhead_.empty()) {
      keyChecks_.foundNothing(now);
      return std::nullopt;
    }
  }
  KeyText text = std::move(typedAhead_.front());
  typedAhead_.pop_front();
  return text;
}

bool TerminalPlatform::haltOrQuitWaiting() {
  if (terminal_guard::QuitRequested() || terminalLost_) return true;
  readTerminal();
  return std::any_of(typedAhead_.begin(), typedAhead_.end(), [](const KeyText& text) {
    return text == key::Extended(key::kF1) || text == key::Extended(key::kF10);
  });
}

bool TerminalPlatform::showsWholeDesk() {
  return ShowsWholeDesk(COLS, LINES);
}

void TerminalPlatform::pollKeyboard(double deadline) {
  if (decoder_.pending()) deadline = std::min(deadline, escapeDeadline_);
  // Without a keyboard nothing can ever be typed: only the deadline ends the wait.
  const int input = keyboardOpen_ ? STDIN_FILENO : -1;
  // A line seen hanging up keeps reporting it: watched again, it would end every wait at once.
  const int line = watchedHungUp_ ? -1 : watched_;
  const precise_wait::Waiter::Woken woken = waiter_.untilInputOrDeadline(input, line, deadline);
  if (woken.input & (POLLHUP | POLLERR | POLLNVAL)) {
    keyboardOpen_ = false;
    terminalLost_ = true;
  }
  if (woken.watched != 0) watchedHungUp_ = true;
}

void TerminalPlatform::waitForKeyOrDeadline(double deadline) {
  // curses may already hold typed-ahead input that the file descriptor no longer shows.
  if (!typedAhead_.empty() || terminal_guard::QuitRequested() || terminalLost_) return;
  readTerminal();
  if (!typedAhead_.empty()) return;
  if (resized_) return;  // back to the desk, which presents the screen again
  pollKeyboard(deadline);
  keyChecks_.inputMayWait();
}

short TerminalPlatform::colourPair(int foreground, int background) {
  if (!has_colors()) return 0;
  const auto known = colourPairs_.find({foreground, background});
  if (known != colourPairs_.end()) return known->second;
  const int next = static_cast<int>(colourPairs_.size()) + 1;
  if (next >= COLOR_PAIRS) return 0;
  const auto cursesColour = [&](int cga) -> short {
    const short base = kCgaToCurses[static_cast<size_t>(cga % 8)];
    return cga >= 8 && COLORS >= 16 ? static_cast<short>(base + 8) : base;
  };
  // One pair per colour combination the desk uses: a few hundred at most.
  const short pair = static_cast<short>(next);
  init_pair(pair, cursesColour(foreground), cursesColour(background));
  colourPairs_[{foreground, background}] = pair;
  return pair;
}

void TerminalPlatform::present(const Console& console) {
  if (presented_ && !resized_ && console.revision() == presentedRevision_) return;
  if (resized_) erase();  // the terminal may have grown past the desk
  resized_ = false;
  const bool whole = ShowsWholeDesk(COLS, LINES);
  // Too small a terminal keeps its last row for the notice.
  const int rows = std::min(whole ? LINES : LINES - 1, Console::kRows);
  const int columns = std::min(COLS, Console::kColumns);
  for (int row = 1; row <= rows; ++row) paintRow(console, row, row - 1, columns);
  if (!whole) presentSizeNotice(ShowsHaltMessage(console), LostLineNotice::shownOn(console));
  parkCursor();
  refresh();
  presented_ = true;
  presentedRevision_ = console.revision();
}

void TerminalPlatform::paintRow(const Console& console, int row, int line, int columns) {
  for (int column = 1; column <= columns; ++column) {
    const Cell& cell = console.cell(row, column);
    const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.code)), L'\0'};
    const PaintedColours colours = PaintedColoursOf(cell);
    // Protected, which no terminal shows, so that curses writes a blank as a space and never
    // clears a run of them with an erase (ECH, EL): an erase keeps the background colour only
    // where the terminal's description says so, and what sits between may not do what it says
    // (GNU screen with TERM=xterm inside it erases to its own default colours).
    attr_t attributes = A_PROTECT;
    // Few terminals have 16 foreground colours; the others show the bright ones bold.
    if (colours.foreground >= 8 && COLORS < 16) attributes |= A_BOLD;
    if (!has_colors() && ReversedWithoutColours(cell)) attributes |= A_REVERSE;
    cchar_t drawn{};
    setcchar(&drawn, glyph, attributes, colourPair(colours.foreground, colours.background),
             nullptr);
    // In the bottom-right cell curses draws the glyph but reports ERR: the cursor cannot
    // move past it without scrolling, which is off.
    mvadd_wch(line, column - 1, &drawn);
  }
}

void TerminalPlatform::presentStacked(std::span<const ConsoleRows> bands) {
  if (resized_) erase();
  resized_ = false;
  const int columns = std::min(COLS, Console::kColumns);
  int line = 0;
  for (const ConsoleRows& band : bands) {
    for (int row = band.first; row <= band.last && line < LINES; ++row) {
      paintRow(*band.console, row, line++, columns);
    }
  }
  parkCursor();
  refresh();
  // The next present() draws its screen model whole, whatever its revision.
  presented_ = false;
}

void TerminalPlatform::parkCursor() {
  // The last cell of the monitor's row, right of its eighteen slots; of a smaller terminal its
  // last cell.
  if (cursorParked_) {
    move(std::min(LINES, Console::kRows) - 1, std::min(COLS, Console::kColumns) - 1);
  }
}

int TerminalPlatform::rows() const {
  return LINES;
}

void TerminalPlatform::presentSizeNotice(bool halted, bool lineLost) {
  if (LINES < 1 || COLS < 1) return;
  attr_set(A_REVERSE, 0, nullptr);
  if (lineLost && LINES >= 2) mvaddstr(LINES - 2, 0, LostLineRow(COLS).c_str());
  const std::string_view first = halted ? kHaltMessage : std::string_view{};
  mvaddstr(LINES - 1, 0, SizeNotice(COLS, LINES, sizeNoticeNeeds_, first).c_str());
  attr_set(A_NORMAL, 0, nullptr);
}

void TerminalPlatform::presentWhenLineWaits(const Console& console) {
  screenForLineWait_ = &console;
}

bool TerminalPlatform::isInteractive() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

void TerminalPlatform::discardTypedKeys() {
  napms(kPromptPauseMs);
  flushinp();
  decoder_.reset();
  stringSince_.reset();
  typedAhead_.clear();
}

void TerminalPlatform::awaitAnyKey() {
  // A quit signal at the prompt ends the desk at once, with the error's own status.
  while (keyboardOpen_ && !quit_signals::Requested()) {
    readTerminal();
    if (!typedAhead_.empty()) return;
    pollKeyboard(std::numeric_limits<double>::infinity());
  }
}
