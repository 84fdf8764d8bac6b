// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/state_file_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;

// Runs ReadStateFileFromDisk over real directory entries in a fresh temporary folder. The result
// is a variant: a StateFileOnDisk for a file that was read or does not exist yet, or a string with
// the reason for the refusal. One table sets up each kind of entry and compares the whole wording;
// the checks after it look at what a successful read carries. This limit is exactly 1 KiB because
// the refusal for size prints it in that unit.
constexpr size_t kMost = 1024;

class StateFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/state_file_reader_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, so the text is flushed and the file closed by the end of the
    // statement, before a test reads it.
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  fs::path dir_;
};

// Every file that cannot be a state file is refused without being read or changed; the FIFO
// without waiting for a writer.
TEST_F(StateFileReaderTest, OnlyARegularFileOfAStateFilesSizeIsRead) {
  const std::string kGiveAnother =
      "; give the name of a state file of the desk's, or of one it is to make";
  Write("good", "text\n");
  // One byte over the limit, the smallest size that must be refused.
  Write("large", std::string(kMost + 1, 'x'));
  Write("layout.toml", "[[area]]\n");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  // The target is the file that the first case reads, so this refusal can only be due to the link
  // itself.
  fs::create_symlink(Path("good"), Path("link"));
  struct Case {
    std::string path;
    std::string refusal;  // empty: read
  };
  const std::vector<Case> cases = {
      {Path("good"), ""},
      {Path("missing"), ""},
      {Path("large"), "is larger than a state file can be (1 KiB), so it is none" + kGiveAnother},
      {Path("fifo"), "is a FIFO" + kGiveAnother},
      {Path("folder"), "is a folder; give the name of a file in it"},
      {"/dev/null", "is a device or socket, not a regular file" + kGiveAnother},
      {Path("link"), "is a symbolic link; give the file it points to"},
      {Path("layout.toml"), "is the layout file; give the state file a name of its own"},
      {Path("nowhere/state"), "cannot be made: its folder '" + Path("nowhere") +
                                  "' does not exist; make the folder first, or give a file in "
                                  "another"},
  };
  for (const Case& c : cases) {
    // The second argument pairs a path that is taken with the words for it, which the refusal
    // repeats: "is the layout file".
    const auto read =
        ReadStateFileFromDisk(c.path, {{Path("layout.toml"), "the layout file"}}, kMost);
    if (c.refusal.empty()) {
      ASSERT_TRUE(std::holds_alternative<StateFileOnDisk>(read)) << c.path;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.path;
      EXPECT_EQ(std::get<std::string>(read), c.refusal) << c.path;
    }
  }
  const auto good = std::get<StateFileOnDisk>(ReadStateFileFromDisk(Path("good"), {}, kMost));
  EXPECT_EQ(good.text, "text\n");
  struct stat file {};
  ASSERT_EQ(stat(Path("good").c_str(), &file), 0);
  // The inode tells this file from another one put under the same name later; StateWriter::Start
  // takes such a device and inode pair.
  EXPECT_EQ(good.inode, file.st_ino);
  // A missing file is no refusal, but its text is unset, which differs from the empty text of an
  // empty file.
  EXPECT_FALSE(std::get<StateFileOnDisk>(ReadStateFileFromDisk(Path("missing"), {}, kMost)).text);
  EXPECT_FALSE(fs::exists(Path("missing"))) << "reading makes nothing";
}

}  // namespace
