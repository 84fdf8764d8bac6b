// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

/// Where the trace writer puts its lines: the trace file, or a fake in tests.
class TraceOutput {
 public:
  virtual ~TraceOutput() = default;
  /// Writes `text` whole, or leaves nothing of it behind and returns the errno of the failure
  /// (a full disk); 0 when it went through. May block for as long as the medium does.
  virtual int writeWhole(std::string_view text) = 0;
  /// True once what is written can no longer be found under any name (the file was removed).
  virtual bool removed() const { return false; }
  /// The descriptor a writer process must keep open; -1 for none.
  virtual int descriptor() const { return -1; }
};

/// Appends to an open file, which it owns. A line cut short by a full disk is cut away again,
/// so the file stays one whole object per line for a reader.
class AppendedFile : public TraceOutput {
 public:
  explicit AppendedFile(int fd) : fd_(fd) {}
  ~AppendedFile() override;
  AppendedFile(const AppendedFile&) = delete;
  AppendedFile& operator=(const AppendedFile&) = delete;

  int writeWhole(std::string_view text) override;
  bool removed() const override;
  int descriptor() const override { return fd_; }

 private:
  void cutAway(size_t written);

  const int fd_;
};
