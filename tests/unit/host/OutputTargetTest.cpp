// Output targets: files replaced whole or not at all, links followed, devices and FIFOs
// written directly, and the same file named twice.
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "HostTestUtil.h"
#include "host/HostSetup.h"
#include "host/OutputTarget.h"
#include "support/Instances.h"

using namespace testsupport;

namespace {

void Put(OutputTarget& t, const std::string& text) { t.Write(text.data(), text.size()); }
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
mode_t Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode;
}

TEST(OutputTarget, AFileIsReplacedWholeKeepingItsMode) {
  Scratch dir;
  WriteFile(dir / "out.txt", "old");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir / "out.txt").c_str(), 4321, 4322), 0);
  }
  ::chmod((dir / "out.txt").c_str(), 0604);
  {
    OutputTarget t(dir / "out.txt");
    EXPECT_FALSE(t.Direct());
    Put(t, "new ");
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old");  // untouched until the end
    EXPECT_EQ(dir.Names().size(), 2u);            // and the temporary file beside it
    Put(t, "text");
    t.Commit();
  }
  EXPECT_EQ(ReadFile(dir / "out.txt"), "new text");
  EXPECT_EQ(Mode(dir / "out.txt") & 07777, 0604u);
  struct stat st {};
  ::stat((dir / "out.txt").c_str(), &st);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.txt"});
}

TEST(OutputTarget, WithoutCommitTheTargetStaysAndNoTemporaryIsLeft) {
  Scratch dir;
  WriteFile(dir / "out.txt", "old");
  {
    OutputTarget t(dir / "out.txt");
    Put(t, "half");
  }
  { OutputTarget t(dir / "new.txt"); }
  EXPECT_EQ(ReadFile(dir / "out.txt"), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.txt"});
}

// The temporary name does not grow with the target's: the longest name a folder takes works.
TEST(OutputTarget, TheLongestNameAndANewFilesModeFromTheUmask) {
  Scratch dir;
  const std::string name = dir / std::string(255, 'n');
  const mode_t old = ::umask(027);
  {
    OutputTarget t(name);
    Put(t, "x");
    t.Commit();
  }
  ::umask(old);
  EXPECT_EQ(ReadFile(name), "x");
  EXPECT_EQ(Mode(name) & 07777, 0640u);
}

TEST(OutputTarget, ALinkStaysAndTheFileItNamesIsReplaced) {
  Scratch dir;
  std::filesystem::create_directory(dir / "sub");
  WriteFile(dir / "sub/real.txt", "old");
  ::chmod((dir / "sub/real.txt").c_str(), 0640);
  std::filesystem::create_symlink("sub/real.txt", dir / "link.txt");
  std::filesystem::create_symlink("link.txt", dir / "link2.txt");  // a chain ends at the file
  {
    OutputTarget t(dir / "link2.txt");
    Put(t, "new");
    t.Commit();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link2.txt"));
  EXPECT_EQ(ReadFile(dir / "sub/real.txt"), "new");
  EXPECT_EQ(Mode(dir / "sub/real.txt") & 07777, 0640u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.txt", "link2.txt", "sub"}));
}

// A loop, or a chain longer than the system follows, names no file: nothing is made, and
// the links stay as they are.
TEST(OutputTarget, ALoopOfLinksIsRefusedBeforeAnythingIsMade) {
  Scratch dir;
  std::filesystem::create_symlink("loop", dir / "loop");
  WriteFile(dir / "end", "end");
  std::string previous = "end";
  for (int i = 1; i <= 41; ++i) {
    std::string link = "l";
    link += std::to_string(i);
    std::filesystem::create_symlink(previous, dir / link);
    previous = link;
  }
  for (const char* name : {"loop", "l41", "loop/x"}) {
    SCOPED_TRACE(name);
    try {
      OutputTarget t(dir / name);
      ADD_FAILURE();
    } catch (const IoError& e) {
      EXPECT_EQ(std::string(e.what()),
                "cannot write " + (dir / name) + ": Too many levels of symbolic links");
    }
    EXPECT_EQ(dir.Names().size(), 43u);
    EXPECT_EQ(std::filesystem::read_symlink(dir / "loop"), "loop");
  }
  {
    OutputTarget t(dir / "l40");
    Put(t, "new");
    t.Commit();
  }
  EXPECT_EQ(ReadFile(dir / "end"), "new");
  EXPECT_EQ(dir.Names().size(), 43u);
}

TEST(OutputTarget, AMissingOrUnwritableFolderIsFoundAtOnce) {
  Scratch dir;
  try {
    OutputTarget t(dir / "no/such/out.txt");
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + (dir / "no/such/out.txt") + ": the folder " +
                                         (dir / "no/such") + " does not exist");
  }
  EXPECT_THROW(OutputTarget(dir.Dir()), UsageError);  // a folder is no file to write
}

TEST(OutputTarget, DevicesAreWrittenDirectlyAndAFullOneSaysSo) {
  Scratch dir;
  const std::string null = dir.NullNode(), full = dir.FullNode();
  {
    OutputTarget t(null);
    EXPECT_TRUE(t.Direct());
    Put(t, "gone");
    t.Commit();
  }
  OutputTarget t(full);
  try {
    Put(t, "no room");
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + full + ": No space left on device");
  }
  EXPECT_TRUE(S_ISCHR(Mode(null)) && S_ISCHR(Mode(full)));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"full", "null"}));
}

// A library writing a FIFO through the pipe gets its bytes there in order; a copy that
// fails reports the device's own error.
TEST(OutputTarget, AFifoGetsWritesAndLibraryWritesInOrder) {
  Scratch dir;
  const std::string fifo = dir.Fifo("fifo");
  std::string received;
  std::thread reader([&] { received = ReadFile(fifo); });
  {
    OutputTarget t(fifo);
    Put(t, "head:");
    const int fd = t.LibraryFd();
    for (int i = 0; i < 1000; ++i) {
      const std::string line = std::to_string(i) + ",";
      ASSERT_EQ(::write(fd, line.data(), line.size()), ssize_t(line.size()));
    }
    t.Commit();
  }
  reader.join();
  std::string expected = "head:";
  for (int i = 0; i < 1000; ++i) expected += std::to_string(i) + ",";
  EXPECT_EQ(received, expected);

  OutputTarget full(dir.FullNode());
  const int fd = full.LibraryFd();
  const std::string block(70000, 'x');  // more than a pipe holds: the copy keeps draining
  (void)!::write(fd, block.data(), block.size());
  EXPECT_THROW(full.Commit(), IoError);
  EXPECT_EQ(full.CopyError(), "cannot write " + (dir / "full") + ": No space left on device");
}

TEST(OutputTarget, TheSameFileNamedTwiceIsRefused) {
  Scratch dir;
  WriteFile(dir / "a.wav", "a");
  std::filesystem::create_hard_link(dir / "a.wav", dir / "hard.wav");
  std::filesystem::create_symlink("a.wav", dir / "soft.wav");
  std::filesystem::create_directory(dir / "sub");
  const std::string a = dir / "a.wav";
  const struct {
    std::string second;
    bool same;
  } cases[] = {
      {a, true},
      {dir / "hard.wav", true},      // one inode
      {dir / "soft.wav", true},      // a link to it
      {dir / "sub/../a.wav", true},  // one path once resolved
      {dir / "new.wav", false},
      {"-", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    if (c.same) {
      try {
        CheckDistinctFiles({{"INPUT", a}, {"OUTPUT", c.second}});
        ADD_FAILURE();
      } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), "INPUT and OUTPUT name the same file, " + c.second);
      }
    } else {
      EXPECT_NO_THROW(CheckDistinctFiles({{"INPUT", a}, {"OUTPUT", c.second}}));
    }
  }
  // Two names of a file that does not exist yet.
  EXPECT_THROW(CheckDistinctFiles({{"OUTPUT", dir / "n.wav"}, {"--save-state", dir / "sub/../n.wav"}}),
               UsageError);
}

// The parameter dump's file in the working directory, by any name, is no file of a command.
TEST(OutputTarget, TheDumpsFileIsRefusedByAnyName) {
  ScratchWorkDir dir;
  std::filesystem::create_symlink(kDumpName, "early.wav");  // before there is a dump
  WriteFile(kDumpName, "dump");
  std::filesystem::create_hard_link(kDumpName, "hard.wav");
  std::filesystem::create_symlink(kDumpName, "soft.wav");
  for (const std::string& name :
       {std::string(kDumpName), "./" + std::string(kDumpName), (dir.Path() / kDumpName).string(),
        std::string("hard.wav"), std::string("soft.wav"), std::string("early.wav")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(UsageMessage([&] {
                CheckDistinctFiles({{"INPUT", "other.wav"}, {"OUTPUT", name}});
              }),
              name + " is the parameter dump's file, which every recall rewrites");
  }
  EXPECT_NO_THROW(CheckDistinctFiles({{"INPUT", "other.wav"}, {"OUTPUT", "sub/" + std::string(kDumpName)}}));
}

}  // namespace
