// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

/// Decides when a service point looks at the keyboard. Looking costs a system call; the desk
/// passes dozens of service points for one key (and some 160 for one momentum scan) within
/// microseconds, so looking at every one of them only delays the command that the key sends.
/// After a look that found nothing, the next look waits `interval` seconds, far below what an
/// operator can notice; a wait that ended on input makes the next look due at once.
class KeyCheckPacer {
 public:
  explicit KeyCheckPacer(double interval) : interval_(interval) {}

  /// True when the keyboard should be looked at, at steady time `now`.
  bool due(double now) const { return now >= nextLook_; }
  /// The look at `now` found no key.
  void foundNothing(double now) { nextLook_ = now + interval_; }
  /// Input may have arrived (a wait ended): the next look is due at once.
  void inputMayWait() { nextLook_ = -std::numeric_limits<double>::infinity(); }

 private:
  double interval_;
  double nextLook_ = -std::numeric_limits<double>::infinity();
};
