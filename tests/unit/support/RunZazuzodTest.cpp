// The support library's way of running zazuzod: exit statuses and the two output streams
// apart, a working folder and environment of its own, and input the program never reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Command.h"
#include "support/Files.h"

namespace {

using namespace testsupport;

TEST(RunZazuzod, ExitStatusAndEachStreamOnItsOwn) {
  const CommandResult help = RunZazuzod({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: zazuzod COMMAND", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const CommandResult bare = RunZazuzod({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(bare.err, help.out);

  // Passed as they stand: no shell splits, expands or quotes them.
  const CommandResult odd = RunZazuzod({"no such command; $HOME 'x'"});
  EXPECT_EQ(odd.status, 2);
  EXPECT_EQ(odd.err, "zazuzod: unknown command 'no such command; $HOME 'x'' (try 'zazuzod --help')\n");
}

TEST(RunZazuzod, WorkingFolderAndEnvironmentChanges) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "music");
  // Set here and removed for the child: the editor then finds the bitmaps it was built with.
  EnvGuard resources("ZAZUZOD_RESOURCES", dir / "nowhere");
  CommandOptions options;
  options.workDir = dir.Path();
  options.env = {{"ZAZUZOD_RESOURCES", std::nullopt}, {"XDG_MUSIC_DIR", dir / "music"}};
  CommandResult r = RunZazuzod({"editor", "e.png"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::filesystem::exists(dir / "e.png"));

  options.env = {{"ZAZUZOD_RESOURCES", dir / "empty"}, {"XDG_MUSIC_DIR", dir / "music"}};
  r = RunZazuzod({"editor", "e2.png"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("looked in " + (dir / "empty") + " and in " + (dir / "music")), std::string::npos)
      << r.err;
}

TEST(RunZazuzod, InputTheProgramDoesNotReadNeitherBlocksNorEndsTheTest) {
  CommandOptions options;
  options.input = std::string(1 << 22, 'x');  // far more than a pipe holds
  const CommandResult r = RunZazuzod({"--help"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: zazuzod COMMAND", 0), 0u);
}

}  // namespace
