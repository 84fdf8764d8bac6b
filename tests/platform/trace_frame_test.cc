// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes frames until the reader has no whole one left. The reader is passed by reference because
// it keeps the unfinished rest for the next add.
std::vector<TraceFrame> ReadAll(TraceFrameReader& reader) {
  std::vector<TraceFrame> frames;
  while (auto frame = reader.next()) frames.push_back(*frame);
  return frames;
}

TEST(TraceFrameTest, FramesCutAnywhereByTheReadsComeOutWhole) {
  const std::string stream = EncodeTraceFrame(0.000128, 0, R"({"t": 0.000128, "a": 1})") +
                             EncodeTraceFrame(12.4022101, 7, R"({"b": "x y"})") +
                             EncodeTraceFrame(13, 3, "");
  // Both ends are included, so one of the two parts is empty at cut 0 and at the full size. Each
  // cut gets a new reader.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    TraceFrameReader reader;
    reader.add(stream.substr(0, cut));
    // Draining between the two parts makes the reader face a partial frame, even one cut inside
    // its header, and keep it.
    std::vector<TraceFrame> frames = ReadAll(reader);
    reader.add(stream.substr(cut));
    for (const TraceFrame& frame : ReadAll(reader)) frames.push_back(frame);
    ASSERT_EQ(frames.size(), 3u) << "cut at " << cut;
    // Compared exactly, so the encoded time must read back as the very same double.
    EXPECT_EQ(frames[0].t, 0.000128);
    EXPECT_EQ(frames[0].line, R"({"t": 0.000128, "a": 1})");
    EXPECT_EQ(frames[1].t, 12.4022101);
    EXPECT_EQ(frames[1].droppedBefore, 7u);
    EXPECT_EQ(frames[1].line, R"({"b": "x y"})");
    EXPECT_EQ(frames[2].droppedBefore, 3u);
    EXPECT_EQ(frames[2].line, "");
  }
}

TEST(TraceFrameTest, AFrameWithoutItsHeaderIsKeptAsALine) {
  TraceFrameReader reader;
  reader.add("not a frame\n");
  const std::vector<TraceFrame> frames = ReadAll(reader);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].line, "not a frame");
  EXPECT_EQ(frames[0].droppedBefore, 0u);
}

TEST(TraceFrameTest, TheReportGoesBackAsOneLineAndNothingElseIsTakenForOne) {
  const TraceWriterReport report{12, 3, 28};
  EXPECT_EQ(EncodeTraceReport(report), "12 3 28\n");
  EXPECT_EQ(DecodeTraceReport(EncodeTraceReport(report)), report);
  // In order: nothing, no line end, a number too few, one too many, a word for a number, and a
  // negative count.
  for (const char* bad : {"", "12 3 28", "12 3\n", "12 3 28 4\n", "x 3 28\n", "-1 0 0\n"}) {
    EXPECT_FALSE(DecodeTraceReport(bad)) << bad;
  }
}

}  // namespace
