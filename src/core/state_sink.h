// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

/// What went wrong with the state file, in plain words for standard error.
struct StateTrouble {
  std::string said;
  /// The file is kept all the same: it had been removed, and was written again.
  bool keptAnyway = false;
};

/// Where the desk keeps its state file (--state FILE). The desk hands over the file's whole new
/// text and goes on at once: a sink never waits for the disk, so a slow or frozen medium cannot
/// hold back a key, F1 or the way out.
class StateSink {
 public:
  virtual ~StateSink() = default;
  /// The file's new text, which replaces every text handed over before. One that cannot be
  /// handed on yet waits for the next call of replace or retry; a newer one takes its place.
  virtual void replace(std::string text) = 0;
  /// Hands on a text that had to wait; the desk calls it once a second.
  virtual void retry() = 0;
  /// What went wrong with the file, the first time something did; nothing before that and after
  /// it has been told.
  virtual std::optional<StateTrouble> failure() = 0;
};
