// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/terminal.h"

/// Turns the raw bytes a terminal sends into the desk's key texts. It parses them as a terminal
/// parses its output: escape sequences with intermediates, control sequences (CSI), single
/// shifts (SS2, SS3), the strings of OSC, DCS, SOS, PM and APC, X10 mouse reports, and the
/// 8-bit C1 controls raw or in UTF-8. It knows the function and cursor keys of every common
/// terminal family (xterm, tmux, screen, vt220, rxvt, PuTTY, the Linux console) whatever TERM
/// says, because a TERM that does not match the terminal is common, and a missed F1 is an
/// emergency halt that does not happen. Everything else such input holds is dropped whole: none
/// of its bytes may act as a key (a stray digit throws a turnout, and terminal replies are full
/// of digits). Nothing swallows F1, F10 or Ctrl+C: an ESC in front of them is an Escape key of
/// its own, and Ctrl+C ends whatever sequence or string it interrupts.
class KeyDecoder {
 public:
  /// `terminfoKeys`: the sequences terminfo gives for this TERM (kf1, kf2, kf10, cursor keys …)
  /// with the key text each stands for; they are recognised besides the built-in families.
  explicit KeyDecoder(std::vector<std::pair<std::string, KeyText>> terminfoKeys = {});
  /// Takes the next bytes read from the terminal; returns the key texts they complete, in order.
  std::vector<KeyText> feed(std::string_view bytes);
  /// The escape delay passed with no further byte: returns what the held-back bytes mean alone
  /// (a lone ESC is the Escape key; an incomplete sequence is dropped). A string that has begun
  /// stays open: a terminal sends its introducer and its first bytes together, so a string
  /// introducer alone was typed (Alt+P) and means nothing.
  std::vector<KeyText> flush();
  /// True while bytes are held back whose meaning the escape delay decides.
  bool pending() const;
  /// Forgets the held-back bytes, as when typed-ahead input is discarded.
  void reset();
  /// True while a string (OSC, DCS, SOS, PM or APC) has begun and not ended: ordinary keys go
  /// into it.
  bool inString() const { return state_ == State::kString; }
  /// How many strings have begun so far: tells a string that ended and a new one that began
  /// between two looks from one left open.
  uint64_t stringsBegun() const { return stringsBegun_; }

 private:
  enum class State {
    kGround,
    kEscape,              ///< after ESC (two of them when `alt_`)
    kEscapeIntermediate,  ///< ESC, intermediates 0x20 to 0x2f, up to a final byte
    kControlSequence,     ///< CSI or SS3 in `sequence_`, up to a final byte
    kLinuxConsole,        ///< ESC [ [, one more byte
    kSingleShift2,        ///< ESC N, one character
    kMouseReport,         ///< ESC [ M, three characters
    kString,              ///< OSC, DCS, SOS, PM or APC up to its end
  };
  using Keys = std::vector<KeyText>;

  void take(uint8_t byte, Keys& keys);
  void ground(uint8_t byte, Keys& keys);
  void groundUtf8(uint8_t byte, Keys& keys);
  void escape(uint8_t byte, Keys& keys);
  void escapeIntermediate(uint8_t byte, Keys& keys);
  void controlSequence(uint8_t byte, Keys& keys);
  void linuxConsole(uint8_t byte, Keys& keys);
  void singleShift2(uint8_t byte, Keys& keys);
  void mouseReport(uint8_t byte, Keys& keys);
  void string(uint8_t byte, Keys& keys);
  /// The bytes that end any sequence whatever state it is in: ESC starts the next one, CAN and
  /// SUB cancel it, Ctrl+C acts. True when `byte` was one of them and is dealt with.
  bool interrupts(uint8_t byte, Keys& keys);
  /// A C1 control, raw or from UTF-8, with its 7-bit final (0x40 to 0x5f).
  void c1Control(uint8_t final, Keys& keys);
  void startSequence(char introducer);
  void emitSequence(Keys& keys);
  void emitEscapes(Keys& keys);
  void toGround();

  std::vector<std::pair<std::string, KeyText>> terminfoKeys_;
  State state_ = State::kGround;
  /// An ESC came before the current unit: Alt with it.
  bool alt_ = false;
  /// The bytes of a UTF-8 character begun in the ground state.
  std::string utf8_;
  /// The control sequence so far, in its 7-bit form.
  std::string sequence_;
  /// A control sequence too long to keep: its bytes are dropped up to its final byte.
  bool overlong_ = false;
  int mouseBytesLeft_ = 0;
  /// The last mouse character began a two-byte UTF-8 form (xterm's mode 1005).
  bool mouseLead_ = false;
  /// A string has had bytes after its introducer; an ESC in it waits for its next byte.
  bool stringBody_ = false;
  bool stringEscape_ = false;
  /// Continuation bytes a UTF-8 character in a string still has to come (a 0x9c among them is
  /// part of the character, not the 8-bit string terminator); `stringC2_`: the lead was 0xc2,
  /// so 0xc2 0x9c is the terminator in UTF-8.
  int stringContinuations_ = 0;
  bool stringC2_ = false;
  uint64_t stringsBegun_ = 0;
};
