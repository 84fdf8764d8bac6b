// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/line_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sim {

namespace {

namespace fs = std::filesystem;

const std::string kLine(99, 'x');  // with its line end, 100 bytes

class LineOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("stellpult-line-output-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

TEST_F(LineOutputTest, AReaderWhoStopsReadingCostsLinesNeverAWait) {
  int pipe_[2];
  ASSERT_EQ(pipe2(pipe_, O_NONBLOCK | O_CLOEXEC), 0);
  {
    LineOutput output(pipe_[1], "the log", true);
    // The pipe and the queue take some hundred lines each; the rest is dropped at once.
    for (int i = 0; i < 5000; ++i) output.push(kLine);
    output.flush();
    EXPECT_TRUE(output.pending());
    // A warning still finds room while command lines are dropped.
    const size_t before = output.droppedLines();
    output.push("a warning", true);
    output.push(kLine);
    EXPECT_EQ(output.droppedLines(), before + 1);
    EXPECT_EQ(output.dropReport(),
              "lines for the log are being dropped: its reader does not keep up");
    EXPECT_EQ(output.dropReport(), "") << "said once while the queue stays full";
    const size_t dropped = output.droppedLines();
    EXPECT_GT(dropped, 1000u);

    // The reader comes back: the queue empties, and the count is told.
    std::string got;
    char buffer[65536];
    while (output.pending()) {
      const ssize_t n = read(pipe_[0], buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
      output.flush();
    }
    EXPECT_EQ(output.dropReport(), std::to_string(dropped) + " lines for the log dropped");
    EXPECT_EQ(output.droppedLines(), 0u);
    for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(got.size(), (5001 - dropped) * 100 + 10) << "every line taken went out whole";
  }
  close(pipe_[0]);
}

TEST_F(LineOutputTest, AFullDeviceIsAFailureNamedForItsOutput) {
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  LineOutput output(fd, "the record /dev/full", true);
  output.push(kLine);
  try {
    output.flush();
    FAIL() << "no failure";
  } catch (const OutputFailure& failure) {
    EXPECT_EQ(failure.status, 1);
    EXPECT_STREQ(failure.what(), "writing the record /dev/full: No space left on device");
  }
}

// A file that can grow by only part of a line, as on a disk that fills up: the part that went
// out is taken back, so the file ends after its last whole line.
TEST_F(LineOutputTest, AFileThatFillsUpEndsWithItsLastWholeLine) {
  const fs::path path = dir_ / "record.jsonl";
  { std::ofstream(path) << "an earlier run's record, which the caller has truncated\n"; }
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 250;  // two lines and half of a third
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  {
    LineOutput output(fd, "the record", true);
    for (int i = 0; i < 3; ++i) output.push(kLine);
    try {
      output.flush();
    } catch (const OutputFailure& failure) {
      failed = true;
      EXPECT_EQ(failure.status, 1);
      EXPECT_STREQ(failure.what(), "writing the record: File too large");
    }
  }
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(contents(path), kLine + "\n" + kLine + "\n");
}

}  // namespace

}  // namespace sim
