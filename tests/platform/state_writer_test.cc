// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/state_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/precise_wait.h"
#include "platform/state_claim.h"
#include "station/state_file.h"

namespace {

namespace fs = std::filesystem;

// Only a broken writer needs it.
constexpr double kPatience = 30;

// StateWriter::finish takes a point on the steady clock, not a duration, so the allowance is added
// to the present time here.
double In(double seconds) {
  return precise_wait::SteadyNow() + seconds;
}

// Makes a valid state text that differs from number to number. There are number % 17 + 1 elements,
// each with the value number % 200 + 1: 3 gives four elements with the value 4, 16 gives the
// longest text with seventeen. The pair of counts repeats only after 3400 numbers, more than any
// test here uses, so a text found in the file shows which call handed it over.
std::string TextWith(int number) {
  StateFile file;
  file.station = "Bahnhof Lindenbrunn";
  for (int key = 0; key <= number % 17; ++key) {
    file.elements.push_back({1, key, "signal", static_cast<int16_t>(number % 200 + 1), 0,
                             key % 2 == 0 ? "stop" : "clear"});
  }
  return WriteStateFile(file);
}

// Gives each test a folder of its own and plays the desk: the test process holds the claim while a
// separate writer process replaces the file. Results arrive asynchronously, so tests wait for a
// text or a failure before they go on, or let finish() wait for the writer.
class StateWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/state_writer_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // The processes go first: a writer still running could make files in the folder while it is
  // being removed.
  void TearDown() override {
    EndProcesses();
    fs::remove_all(dir_);
  }

  /// Kills and reaps every process the case started: a claim is dropped only once its holder
  /// has gone, which SIGKILL alone does not wait for.
  void EndProcesses() {
    for (const pid_t pid : processes_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    // A test may call this between rounds and TearDown calls it again, so the pids ended here are
    // forgotten.
    processes_.clear();
  }

  std::string Path(const std::string& name = "desk.state") const { return (dir_ / name).string(); }

  // A file that cannot be opened gives nullopt, so that tests can tell no file from an empty one.
  std::optional<std::string> Read(const std::string& name = "desk.state") const {
    std::ifstream in(Path(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  /// This process claims the file, as the desk does, and starts its writer.
  std::unique_ptr<StateWriter> Start(std::optional<std::pair<dev_t, ino_t>> existing = {}) {
    auto taken = StateClaim::Take(Path(), 0);
    EXPECT_TRUE(std::holds_alternative<StateClaim>(taken));
    // The claim is kept in the fixture because the writer works with its descriptor and replaces
    // the file only while the claim is held; a local one would be dropped on return.
    claim_.emplace(std::get<StateClaim>(std::move(taken)));
    auto started = StateWriter::Start({Path(), claim_->descriptor(), existing});
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<StateWriter>>(started));
    auto writer = std::get<std::unique_ptr<StateWriter>>(std::move(started));
    processes_.push_back(writer->writerProcess());
    return writer;
  }

  /// A process that claims the file, as another desk, and waits to be killed; its pid.
  pid_t OtherDesk() {
    // The child reports through this pipe once it has tried the claim. Without that the caller
    // could go on before the child holds the file, and take it first.
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      auto taken = StateClaim::Take(Path(), 0);
      const char said = std::holds_alternative<StateClaim>(taken) ? 'y' : 'n';
      [[maybe_unused]] ssize_t ignored = write(ready[1], &said, 1);
      // The child must never return from here, or it would run the rest of the tests as a second
      // copy of the program.
      for (;;) pause();
    }
    processes_.push_back(pid);
    char said = 0;
    EXPECT_EQ(read(ready[0], &said, 1), 1);
    EXPECT_EQ(said, 'y');
    close(ready[0]);
    close(ready[1]);
    return pid;
  }

  std::optional<std::string> AwaitFailure(StateWriter& writer) {
    for (;;) {
      if (std::optional<StateTrouble> failure = writer.failure()) return failure->said;
      usleep(2000);
    }
  }

  // A missing file compares unequal to any text, so this also waits for the first write. Tests
  // call it before they disturb the file: as only the newest text counts, the writer might
  // otherwise skip the first state and never have had a file of its own there.
  void AwaitText(const std::string& text) {
    while (Read() != text) usleep(1000);
  }

  fs::path dir_;
  std::optional<StateClaim> claim_;
  std::vector<pid_t> processes_;
};

TEST_F(StateWriterTest, TheNewestTextReplacesTheFileWholeAndNothingElseIsLeftBeside) {
  auto writer = Start();
  EXPECT_FALSE(Read()) << "no file before the first state";
  // The calls do not wait for the disk, so some of the five may never reach it; only the last one
  // is certain to.
  for (int i = 0; i < 5; ++i) writer->replace(TextWith(i));
  EXPECT_EQ(writer->finish(In(kPatience)), "");
  EXPECT_EQ(Read(), TextWith(4));
  EXPECT_EQ(Names(), (std::set<std::string>{"desk.state", "desk.state.lock"}));
}

// A writer killed between making its temporary file and renaming it, or a power cut then,
// leaves the file beside FILE; the next desk's writer removes it, and nothing else.
TEST_F(StateWriterTest, ALeftoverTemporaryOfThisFileIsRemovedAndNothingElse) {
  const std::vector<std::string> leftovers = {".desk.state.new-4711-3", ".desk.state.new-1-1"};
  // Each name misses the pattern in one way: no second number, no first number, a letter in a
  // number, a suffix, no leading dot, another file's name, a second ending.
  const std::set<std::string> others = {".desk.state.new-4711-",      ".desk.state.new--3",
                                        ".desk.state.new-47x1-3",     ".desk.state.new-1-1.bak",
                                        "desk.state.new-1-1",         ".other.state.new-1-1",
                                        ".desk.state.new-1-1.new-2-2"};
  for (const std::string& name : leftovers) std::ofstream(Path(name)) << "half a state file";
  for (const std::string& name : others) std::ofstream(Path(name)) << "not the desk's";
  // This folder and the link below have names that match in full; they stay because they are not
  // regular files.
  fs::create_directory(Path(".desk.state.new-5-5"));
  fs::create_symlink(Path("desk.state.new-1-1"), Path(".desk.state.new-6-6"));
  auto writer = Start();
  writer->replace(TextWith(1));
  EXPECT_EQ(writer->finish(In(kPatience)), "");
  std::set<std::string> expected = others;
  expected.insert({"desk.state", "desk.state.lock", ".desk.state.new-5-5", ".desk.state.new-6-6"});
  EXPECT_EQ(Names(), expected);
  for (const std::string& name : others) EXPECT_EQ(Read(name), "not the desk's") << name;
}

// Read at any moment while the states change, the file is one whole text the desk handed over.
TEST_F(StateWriterTest, TheFileReadAtAnyMomentIsAWholeOne) {
  auto writer = Start();
  std::set<std::string> handed = {TextWith(0)};
  writer->replace(TextWith(0));
  AwaitText(TextWith(0));
  int reads = 0;
  for (int i = 1; i < 400; ++i) {
    // The text joins the set before it is handed over, since the writer may have it in the file by
    // the very next read.
    handed.insert(TextWith(i));
    writer->replace(TextWith(i));
    usleep(100);
    for (int look = 0; look < 3; ++look) {
      const std::optional<std::string> seen = Read();
      if (!seen) continue;
      ++reads;
      ASSERT_TRUE(handed.count(*seen)) << "a text the desk never handed over:\n" << *seen;
      ASSERT_TRUE(std::holds_alternative<StateFile>(ReadStateFile(*seen)));
    }
  }
  EXPECT_EQ(writer->finish(In(kPatience)), "");
  EXPECT_EQ(Read(), TextWith(399));
  // Keeps the test from passing without having looked: the loop skips each read that finds no
  // file.
  EXPECT_GT(reads, 0);
}

TEST_F(StateWriterTest, ASecondDeskIsRefusedNamingTheFirstAndGetsTheFileOnceTheFirstIsKilled) {
  const pid_t first = OtherDesk();
  auto refused = StateClaim::Take(Path(), 0);
  ASSERT_TRUE(std::holds_alternative<ClaimRefusal>(refused));
  const ClaimRefusal& refusal = std::get<ClaimRefusal>(refused);
  EXPECT_EQ(refusal.status, 68);
  // The process named must be the child that fork() returned, so the refusal has to know who holds
  // the claim, not merely that it is held.
  EXPECT_EQ(refusal.reason, "'" + Path() + "' is in use by another desk (process " +
                                std::to_string(first) +
                                "); end that desk first, or give this one a state file of its own");
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  // At once, without waiting: the kernel dropped the claim with its desk.
  EXPECT_TRUE(std::holds_alternative<StateClaim>(StateClaim::Take(Path(), 0)));
}

TEST_F(StateWriterTest, ALockFileThatIsNoFileIsRefused) {
  ASSERT_EQ(mkfifo(Path("desk.state.lock").c_str(), 0600), 0);
  auto refused = StateClaim::Take(Path(), 0);
  ASSERT_TRUE(std::holds_alternative<ClaimRefusal>(refused));
  // The status differs from the 68 for a file in use: here no other desk is in the way, the lock
  // path itself is unusable.
  EXPECT_EQ(std::get<ClaimRefusal>(refused).status, 2);
}

// The writer renames only while its desk holds the claim: once the desk is gone and another has
// the file, the writer's last state goes nowhere.
TEST_F(StateWriterTest, AWriterWhoseDeskIsGoneNeverReplacesTheFile) {
  for (const bool deskAlive : {true, false}) {
    SCOPED_TRACE(deskAlive ? "its desk holds the claim" : "its desk was killed");
    // Takes away what the round before wrote, so that a file found at the end can only come from
    // this round.
    fs::remove(Path());
    const pid_t desk = OtherDesk();
    if (!deskAlive) {
      kill(desk, SIGKILL);
      waitpid(desk, nullptr, 0);
      // The lock is now held again, but by a process other than the one named to CopyStateFrames
      // below. A writer that only asked whether somebody holds the lock would go on and replace
      // the new desk's file.
      OtherDesk();  // the next desk, started at once
    }
    const int lockFd = open(LockFileOf(Path()).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lockFd, 0);
    int frames[2];
    int report[2];
    ASSERT_EQ(pipe(frames), 0);
    ASSERT_EQ(pipe(report), 0);
    // The whole input, one state and the finish frame, is put into the pipe beforehand and fits in
    // it, so CopyStateFrames can run to its end in this process without a second one to feed it.
    const std::string input = EncodeStateFrame(TextWith(3)) + std::string(kStateFinishFrame);
    ASSERT_EQ(write(frames[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(frames[1]);
    CopyStateFrames(frames[0], report[1], {Path(), lockFd, std::nullopt}, desk);
    close(frames[0]);
    // With the last write end closed, the read below returns at the end of the pipe instead of
    // blocking when nothing was reported.
    close(report[1]);
    char said[64] = {};
    const ssize_t n = read(report[0], said, sizeof said - 1);
    close(report[0]);
    close(lockFd);
    if (deskAlive) {
      EXPECT_EQ(Read(), TextWith(3));
      EXPECT_EQ(std::string(said, static_cast<size_t>(std::max<ssize_t>(n, 0))), "done\n");
    } else {
      EXPECT_FALSE(Read());
      EXPECT_EQ(Names(), std::set<std::string>{"desk.state.lock"}) << "no temporary file left";
    }
    // The desk of this round must let go of the claim, or OtherDesk() in the next round would be
    // refused.
    EndProcesses();
  }
}

TEST_F(StateWriterTest, AFileTheDeskDidNotWriteIsLeftAloneAndSaid) {
  auto writer = Start();
  writer->replace(TextWith(1));
  AwaitText(TextWith(1));
  { std::ofstream(Path("mine")) << "somebody's own file\n"; }
  // A rename puts another inode under the name; writing into the existing file would have kept the
  // one the writer made.
  fs::rename(Path("mine"), Path());
  writer->replace(TextWith(2));
  EXPECT_EQ(AwaitFailure(*writer),
            "cannot write the state file '" + Path() +
                "': it was replaced by a file the desk did not write, which it leaves alone");
  // The failure was already fetched through failure(), so finish() has nothing new to say.
  EXPECT_EQ(writer->finish(In(kPatience)), "");
  EXPECT_EQ(Read(), "somebody's own file\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"desk.state", "desk.state.lock"}));
}

TEST_F(StateWriterTest, AFailedWriteIsSaidOnceAndTheWriterGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> before;
    std::string reason;
    bool written;
  };
  const std::vector<Case> cases = {
      {"removed", [&] { fs::remove(Path()); },
       "the state file '" + Path() + "' was removed while the desk ran; it was written again",
       true},
      {"folder gone", [&] { fs::remove_all(dir_); },
       "cannot write the state file '" + Path() + "': No such file or directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(dir_);
    // Start() is told of no existing file here, so one left by the case before would not count as
    // the desk's own.
    fs::remove(Path());
    auto writer = Start();
    writer->replace(TextWith(1));
    AwaitText(TextWith(1));
    c.before();
    writer->replace(TextWith(2));
    EXPECT_EQ(AwaitFailure(*writer), c.reason);
    // With the folder gone this write fails as the one before did, and finish() must not say the
    // same again. After a mere removal it succeeds, and the third text is in the file.
    writer->replace(TextWith(3));
    EXPECT_EQ(writer->finish(In(kPatience)), "") << "said once";
    EXPECT_EQ(Read(), c.written ? std::optional(TextWith(3)) : std::nullopt);
    // The next case claims the same path, and Start() would be refused while this claim is held.
    claim_.reset();
  }
}

TEST_F(StateWriterTest, AFullDiskIsSaidAtTheEndWhenTheDeskHadNotAskedYet) {
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit limited = before;
  // Only the soft limit is lowered, so the process may raise it again below. It stands in for a
  // full disk: a write beyond 100 bytes fails.
  limited.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  auto writer = Start();  // the writer takes the limit with it
  // The writer keeps the limit it inherited when it was started; the test process needs its own
  // back.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  writer->replace(TextWith(16));
  // The failure is not asked for before, so finish() must hand it over. The reason can be told at
  // all only if the writer outlives SIGXFSZ, whose default action ends a process that exceeds the
  // limit.
  EXPECT_EQ(writer->finish(In(kPatience)),
            "cannot write the state file '" + Path() + "': File too large");
  EXPECT_FALSE(Read());
  EXPECT_EQ(Names(), std::set<std::string>{"desk.state.lock"}) << "no temporary file left";
}

TEST_F(StateWriterTest, AStuckWriterNeverHoldsTheDeskAndIsGivenUpAtTheDeadline) {
  auto writer = Start();
  // A stopped process reads nothing from its pipe but still exists, so the desk sees neither
  // progress nor an end.
  kill(writer->writerProcess(), SIGSTOP);
  // Far more than the pipe takes: each call returns at once, and only the newest counts.
  for (int i = 0; i < 3000; ++i) writer->replace(TextWith(i));
  // The deadline of 0.2 s is one the stopped writer cannot meet; finish() has to return with this
  // warning instead of waiting on.
  EXPECT_EQ(writer->finish(In(0.2)), "the state file '" + Path() +
                                         "' may lack the last states: its writer did not "
                                         "finish within the way out");
  kill(writer->writerProcess(), SIGCONT);
}

}  // namespace
