// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/precise_wait.h"

namespace {

namespace fs = std::filesystem;

class TraceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char pattern[] = "/tmp/trace_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A file that can't be opened gives an empty string, the same as an empty file.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

TEST_F(TraceFileTest, AppendsToWhatTheFileHeldAndCreatesAMissingOne) {
  const std::string kept = Path("kept.jsonl");
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // OpenTraceFile opens it.
  std::ofstream(kept) << "{\"earlier\": true}\n";
  for (const std::string& path : {kept, Path("new.jsonl")}) {
    auto opened = OpenTraceFile(path, {});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<TraceWriter>>(opened))
        << std::get<std::string>(opened);
    auto& writer = std::get<std::unique_ptr<TraceWriter>>(opened);
    writer->writeLine(1, "{\"line\": 1}");
    // An empty answer means nothing was lost. The lines are written by another party, so finish
    // must come before the contents are compared; 30 seconds is only the limit of the wait.
    EXPECT_EQ(writer->finish(precise_wait::SteadyNow() + 30), "");
  }
  EXPECT_EQ(Contents(kept), "{\"earlier\": true}\n{\"line\": 1}\n");
  EXPECT_EQ(Contents(Path("new.jsonl")), "{\"line\": 1}\n");
}

TEST_F(TraceFileTest, RefusesWhatIsNoPlaceForATraceAndNamesIt) {
  // A pseudo-terminal gives a real character device without hardware. O_NOCTTY keeps it from
  // becoming the test's controlling terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // The string copies the name, since ptsname returns a static buffer that a later call may
  // overwrite.
  const std::string device = ptsname(master);
  // Nobody reads this FIFO, so an open for writing that blocks would hang the test instead of
  // giving a reason.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const std::string layout = Path("station.toml");
  std::ofstream(layout) << "# a layout\n";

  struct Case {
    std::string path;
    std::vector<ReservedFile> reserved;
    std::string why;
  };
  // The same device appears twice: when reserved, its given name must win over the general words
  // for a device. The layout file is second in its list, so a match must be found beyond the first
  // entry.
  const Case cases[] = {
      {dir_.string(), {}, "it is a directory"},
      {Path("fifo"), {}, "it is a FIFO"},
      {device, {{device, "the interface device"}}, "it is the interface device"},
      {device, {}, "it is a device or socket, not a regular file"},
      {"/dev/tty", {}, "it is the terminal"},
      {layout,
       {{device, "the interface device"}, {layout, "the layout file"}},
       "it is the layout file"},
      {Path("missing/trace.jsonl"), {}, "No such file or directory"},
  };
  for (const Case& c : cases) {
    auto opened = OpenTraceFile(c.path, c.reserved);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened)) << c.path;
    const std::string& reason = std::get<std::string>(opened);
    EXPECT_NE(reason.find("'" + c.path + "'"), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
  }
  // A refused file must keep its text: the attempt may neither truncate it nor append to it.
  EXPECT_EQ(Contents(layout), "# a layout\n");
  // The master stays open through the loop because the device's path goes away with it.
  close(master);
}

// The trace given the path of a state file not made yet: the open makes the file, which is then
// the state file, so it is refused, and the file it made is gone again.
TEST_F(TraceFileTest, AFileMadeOnlyToBeRefusedIsRemovedAgain) {
  const std::string state = Path("desk.state");
  auto opened = OpenTraceFile(state, {{state, "the state file"}});
  ASSERT_TRUE(std::holds_alternative<std::string>(opened));
  EXPECT_NE(std::get<std::string>(opened).find("it is the state file"), std::string::npos);
  EXPECT_FALSE(fs::exists(state));
}

TEST_F(TraceFileTest, RefusesAFileItMayNotWrite) {
  // Root passes the permission check whatever the mode bits say, so the open would succeed and
  // there would be no refusal to see.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const std::string path = Path("read-only.jsonl");
  std::ofstream(path) << "";
  // The mode is changed after the file is made, as the stream needs write permission to create and
  // open it.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  auto opened = OpenTraceFile(path, {});
  ASSERT_TRUE(std::holds_alternative<std::string>(opened));
  EXPECT_NE(std::get<std::string>(opened).find("Permission denied"), std::string::npos);
}

}  // namespace
