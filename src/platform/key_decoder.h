#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/terminal.h"

/// Turns the raw bytes a terminal sends into the desk's key texts. It knows the function and
/// cursor keys of every common terminal family (xterm, tmux, screen, vt220, rxvt, PuTTY, the
/// Linux console) whatever TERM says, because a TERM that does not match the terminal is
/// common, and a missed F1 is an emergency halt that does not happen. An escape sequence it
/// does not know is consumed whole and dropped: none of its bytes may act as a key, since a
/// stray digit throws a turnout.
class KeyDecoder {
 public:
  /// `terminfoKeys`: the sequences terminfo gives for this TERM (kf1, kf2, kf10, cursor keys …)
  /// with the key text each stands for; they are recognised besides the built-in families.
  explicit KeyDecoder(std::vector<std::pair<std::string, KeyText>> terminfoKeys = {});
  /// Takes the next bytes read from the terminal; returns the key texts they complete, in order.
  std::vector<KeyText> feed(std::string_view bytes);
  /// The escape delay passed with no further byte: returns what the held-back bytes mean alone
  /// (a lone ESC is the Escape key; an incomplete sequence is dropped).
  std::vector<KeyText> flush();
  /// True while bytes are held back waiting for the rest of a sequence.
  bool pending() const;
  /// Forgets the held-back bytes, as when typed-ahead input is discarded.
  void reset();

 private:
  void take(char byte, std::vector<KeyText>& keys);
  void decodeHeld(std::vector<KeyText>& keys);
  void emitSequence(std::string_view sequence, std::vector<KeyText>& keys) const;
  void emitCharacter(char32_t character, std::vector<KeyText>& keys) const;

  std::vector<std::pair<std::string, KeyText>> terminfoKeys_;
  std::string held_;
  /// Inside a control sequence too long to keep: its bytes are dropped up to its final byte.
  bool skippingOverlong_ = false;
};
