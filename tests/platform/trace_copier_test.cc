// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_copier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// A medium whose next writes fail, and which can be removed.
class FakeOutput : public TraceOutput {
 public:
  // Returns 0 or an errno value. A refused text leaves nothing in lines, so lines holds just what
  // the medium took.
  int writeWhole(std::string_view text) override {
    if (failing > 0) {
      --failing;
      return ENOSPC;
    }
    lines.emplace_back(text);
    return 0;
  }
  bool removed() const override { return gone; }

  std::vector<std::string> lines;
  // Counts attempts, not trace lines: a call that tries to write a trace-lost note uses one up
  // too.
  int failing = 0;
  bool gone = false;
};

// The desk's end as the writer sees it: frames on a real pipe, then its end.
TraceWriterReport Copy(const std::vector<std::string>& frames, TraceOutput& output) {
  // One thread fills the pipe and only then drains it, so the frames of a test must fit in the
  // pipe's buffer; with more, write() would block with nobody reading.
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  for (const std::string& frame : frames) {
    EXPECT_EQ(write(ends[1], frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  }
  // The copier reads until end of file, which a pipe gives only once its write end is closed.
  close(ends[1]);
  const TraceWriterReport report = CopyTraceFrames(ends[0], output);
  close(ends[0]);
  return report;
}

TEST(TraceCopierTest, WritesEachLineWithItsLineEndInOrder) {
  FakeOutput output;
  const TraceWriterReport report = Copy(
      {EncodeTraceFrame(0.5, 0, R"({"a": 1})"), EncodeTraceFrame(0.6, 0, R"({"b": 2})")}, output);
  EXPECT_EQ(output.lines, (std::vector<std::string>{"{\"a\": 1}\n", "{\"b\": 2}\n"}));
  EXPECT_EQ(report, TraceWriterReport{});
}

TEST(TraceCopierTest, LinesTheDeskDroppedAreNotedWhereTheyAreMissing) {
  FakeOutput output;
  // Frame "six" says 3 lines were dropped before it, so a note bearing the previous frame's time,
  // 2, comes first. The last frame has an empty line and yields just a note for its 2, at time 3.
  // Together that is 3 + 2 = 5 not written.
  const TraceWriterReport report =
      Copy({EncodeTraceFrame(1, 0, "one"), EncodeTraceFrame(2, 0, "two"),
            EncodeTraceFrame(3, 3, "six"), EncodeTraceFrame(0, 2, "")},
           output);
  EXPECT_EQ(output.lines,
            (std::vector<std::string>{"one\n", "two\n",
                                      R"({"t": 2.000000, "event": "trace-lost", "lines": 3})"
                                      "\n",
                                      "six\n",
                                      R"({"t": 3.000000, "event": "trace-lost", "lines": 2})"
                                      "\n"}));
  EXPECT_EQ(report.notWritten, 5u);
  EXPECT_EQ(report.lastError, 0);
}

TEST(TraceCopierTest, FailedWritesAreCountedAndNotedOnceTheMediumTakesWritesAgain) {
  FakeOutput output;
  output.failing = 3;  // "two", the first try of the note, "three"
  const TraceWriterReport report =
      Copy({EncodeTraceFrame(2, 0, "two"), EncodeTraceFrame(3, 0, "three"),
            EncodeTraceFrame(4, 0, "four")},
           output);
  EXPECT_EQ(output.lines,
            (std::vector<std::string>{R"({"t": 3.000000, "event": "trace-lost", "lines": 2})"
                                      "\n",
                                      "four\n"}));
  // The failed note is not counted as a line: 2 stands for "two" and "three" alone.
  EXPECT_EQ(report, (TraceWriterReport{2, 0, ENOSPC}));
}

TEST(TraceCopierTest, LinesWrittenIntoARemovedFileAreCountedAsLost) {
  FakeOutput output;
  // Writes still succeed here, so both lines land in the report's second count, not in notWritten,
  // and no error is kept.
  output.gone = true;
  const TraceWriterReport report =
      Copy({EncodeTraceFrame(1, 0, "one"), EncodeTraceFrame(2, 0, "two")}, output);
  EXPECT_EQ(report, (TraceWriterReport{0, 2, 0}));
}

}  // namespace
