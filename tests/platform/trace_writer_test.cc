// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/precise_wait.h"

namespace {

namespace fs = std::filesystem;

// Only a broken writer needs it.
constexpr double kPatience = 30;

double In(double seconds) {
  return precise_wait::SteadyNow() + seconds;
}

bool Alive(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

class TraceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/trace_writer_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A writer a test left stopped or running goes with it.
    for (const pid_t pid : writers_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  std::unique_ptr<TraceWriter> Start(const std::string& path, int flags = O_WRONLY | O_APPEND) {
    const int fd = open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path;
    auto started = TraceWriter::Start(std::make_unique<AppendedFile>(fd), path);
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<TraceWriter>>(started));
    auto writer = std::get<std::unique_ptr<TraceWriter>>(std::move(started));
    writers_.push_back(writer->writerProcess());
    return writer;
  }

  std::string Path(const std::string& name = "trace.jsonl") const { return (dir_ / name).string(); }
  std::vector<std::string> Lines(const std::string& name = "trace.jsonl") const {
    std::ifstream in(Path(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  /// Waits until the file holds `count` lines; the test's time limit stops a writer that never
  /// writes them.
  void AwaitLines(size_t count) {
    while (Lines().size() < count) usleep(1000);
  }

  fs::path dir_;
  std::vector<pid_t> writers_;
};

TEST_F(TraceWriterTest, WritesEachLineInOrderAndEndsWhenTheDeskIsDone) {
  auto writer = Start(Path());
  writer->writeLine(0.5, "{\"a\": 1}");
  writer->writeLine(0.6, "{\"b\": 2}");
  EXPECT_EQ(writer->finish(In(kPatience)), "");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"{\"a\": 1}", "{\"b\": 2}"}));
  // It ends of itself (the test's time limit stops one that does not); finish may have
  // reaped it already.
  const pid_t reaped = waitpid(writer->writerProcess(), nullptr, 0);
  EXPECT_TRUE(reaped == writer->writerProcess() || (reaped == -1 && errno == ECHILD));
}

TEST_F(TraceWriterTest, TheWriterHoldsOnlyItsFilesAndIsOutOfTheTerminalsReach) {
  auto writer = Start(Path());
  const pid_t pid = writer->writerProcess();
  writer->writeLine(1, "one");
  AwaitLines(1);  // by now it works on its own
  size_t open = 0;
  for ([[maybe_unused]] const auto& fd :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    ++open;
  }
  EXPECT_EQ(open, 3u) << "the pipe, the answer, the file";
  EXPECT_EQ(getsid(pid), pid) << "a session of its own, without a terminal";
  // What the terminal sends the desk's process group is not for the writer.
  for (const int signal : {SIGINT, SIGTSTP, SIGHUP, SIGQUIT}) kill(pid, signal);
  writer->writeLine(2, "two");
  EXPECT_EQ(writer->finish(In(kPatience)), "");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(TraceWriterTest, AStuckWriterNeverHoldsTheDeskAndTheGapIsNotedWhereItIs) {
  auto writer = Start(Path());
  kill(writer->writerProcess(), SIGSTOP);
  // Far more than any pipe takes: each write returns at once, the rest is dropped.
  const std::string padding(200, '.');
  constexpr int kLines = 20000;
  for (int i = 0; i < kLines; ++i) writer->writeLine(i, std::to_string(i) + padding);
  kill(writer->writerProcess(), SIGCONT);
  const std::string said = writer->finish(In(kPatience));
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  const size_t kept = lines.size() - 1;
  EXPECT_EQ(lines[kept - 1], std::to_string(kept - 1) + padding) << "the lines that fitted, whole";
  const int lost = kLines - static_cast<int>(kept);
  EXPECT_EQ(lines.back(), R"({"t": )" + std::to_string(kept - 1) +
                              R"(.000000, "event": "trace-lost", "lines": )" +
                              std::to_string(lost) + "}");
  EXPECT_EQ(said, "trace '" + Path() + "': " + std::to_string(lost) +
                      " lines not written: the writer fell behind");
}

TEST_F(TraceWriterTest, AWriterThatWasStuckAndGoesOnNotesTheGapWhereItIsAndSaysItsCountAtTheEnd) {
  auto writer = Start(Path());
  kill(writer->writerProcess(), SIGSTOP);
  // Line n is written at time n, as the stuck test's are: a note bears the time of the line
  // before it, so it names the last line the trace has before the gap.
  const std::string padding(200, '.');
  constexpr int kWhileStuck = 20000;
  for (int n = 0; n < kWhileStuck; ++n) writer->writeLine(n, std::to_string(n) + padding);
  kill(writer->writerProcess(), SIGCONT);
  // Dropped until the writer has made room in the pipe; the first line that fits carries the
  // count. The test's time limit stops a writer that never takes one.
  int next = kWhileStuck;
  const auto goneOn = [&] {
    const std::vector<std::string> lines = Lines();
    return !lines.empty() && lines.back().rfind("after ", 0) == 0;
  };
  while (!goneOn()) {
    writer->writeLine(next, "after " + std::to_string(next));
    ++next;
    usleep(1000);
  }
  for (int more = 0; more < 3; ++more, ++next) {
    writer->writeLine(next, "after " + std::to_string(next));
  }
  const std::string said = writer->finish(In(kPatience));

  // While the writer drains what the pipe held, a line may fit and the next ones not: each gap
  // has a note of its own, and every line is either in the trace or counted by a note.
  const std::vector<std::string> lines = Lines();
  size_t at = 0;
  while (at < lines.size() && lines[at] == std::to_string(at) + padding) ++at;
  ASSERT_GT(at, 0u) << "the lines that fitted before, whole and in order";
  int expected = static_cast<int>(at);
  int lost = 0;
  std::vector<size_t> notes;
  const std::regex note(R"(\{"t": ([0-9]+)\.000000, "event": "trace-lost", "lines": ([0-9]+)\})");
  for (; at < lines.size(); ++at) {
    std::smatch found;
    if (std::regex_match(lines[at], found, note)) {
      EXPECT_EQ(std::stoi(found[1]), expected - 1) << "line " << at;
      const int missing = std::stoi(found[2]);
      EXPECT_GT(missing, 0) << "line " << at;
      expected += missing;
      lost += missing;
      notes.push_back(at);
    } else {
      ASSERT_GE(expected, kWhileStuck)
          << "lines missing before, and no note of them: " << lines[at];
      ASSERT_EQ(lines[at], "after " + std::to_string(expected));
      ++expected;
    }
  }
  EXPECT_EQ(expected, next) << "every line in the trace or counted";
  ASSERT_FALSE(notes.empty());
  EXPECT_LT(notes.front() + 1, lines.size()) << "the stuck time's gap is in the middle";
  EXPECT_EQ(said, "trace '" + Path() + "': " + std::to_string(lost) +
                      " lines not written: the writer fell behind");
}

TEST_F(TraceWriterTest, ALineLongerThanThePipeArrivesWhole) {
  auto writer = Start(Path());
  const std::string longLine(3 << 20, 'x');
  writer->writeLine(1, longLine);
  writer->writeLine(2, "after");  // dropped or sent, but never into the middle of the long one
  const std::string said = writer->finish(In(kPatience));
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], longLine);
  EXPECT_TRUE(lines[1] == "after" ||
              lines[1] == R"({"t": 1.000000, "event": "trace-lost", "lines": 1})")
      << lines[1].substr(0, 100) << "; " << said;
}

TEST_F(TraceWriterTest, AWriterStuckAtTheEndIsGivenUpAtTheDeadlineAndSaidToBe) {
  auto writer = Start(Path());
  writer->writeLine(1, "one");
  kill(writer->writerProcess(), SIGSTOP);
  writer->writeLine(2, "two");
  EXPECT_EQ(writer->finish(In(0.1)), "trace '" + Path() +
                                         "' may be incomplete: its writer did not finish within "
                                         "the way out");
  EXPECT_TRUE(Alive(writer->writerProcess())) << "it was left to itself";
}

TEST_F(TraceWriterTest, AWriterGoneIsSaid) {
  auto writer = Start(Path());
  const pid_t pid = writer->writerProcess();
  kill(pid, SIGKILL);
  ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
  writer->writeLine(1, "one");
  writer->writeLine(2, "two");
  EXPECT_EQ(
      writer->finish(In(kPatience)),
      "trace '" + Path() + "' may be incomplete: its writer ended early; 2 lines not written");
}

TEST_F(TraceWriterTest, ADiskFullToTheEndIsSaid) {
  struct Case {
    const char* what;
    std::string path;
    rlim_t sizeLimit;  // in bytes; RLIM_INFINITY for none
    const char* error;
    size_t kept;
  };
  const Case cases[] = {
      {"/dev/full", "/dev/full", RLIM_INFINITY, "No space left on device", 0},
      {"a file size limit", Path("limited.jsonl"), 10, "File too large", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = c.sizeLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    auto writer = Start(c.path, O_WRONLY);  // the writer takes the limit with it
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    for (const char* line : {"aaaa", "bbbb", "cccc", "dddd"}) writer->writeLine(1, line);
    const size_t lost = 4 - c.kept;
    EXPECT_EQ(writer->finish(In(kPatience)),
              "trace '" + c.path + "': " + std::to_string(lost) + " lines not written: " + c.error);
    if (c.kept > 0) {
      EXPECT_EQ(Lines("limited.jsonl"), (std::vector<std::string>{"aaaa", "bbbb"}))
          << "whole lines only";
    }
  }
}

TEST_F(TraceWriterTest, ATraceFileRemovedWhileTheDeskRanIsSaid) {
  auto writer = Start(Path());
  writer->writeLine(1, "one");
  AwaitLines(1);
  fs::remove(Path());
  writer->writeLine(2, "two");
  writer->writeLine(3, "three");
  EXPECT_EQ(writer->finish(In(kPatience)),
            "trace '" + Path() + "': 2 lines not written: the file was removed while the desk ran");
}

}  // namespace
