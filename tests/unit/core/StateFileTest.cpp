// The state-file road as the commands take it: a name that is no regular file is refused
// before it is opened, a file over 16 MiB is refused, and what libplist cannot take (a key
// holding U+0000, a file nested 175,000 levels deep) is refused with one line and exit 2 by
// every command that reads a state, leaving no file behind.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <algorithm>

#include "CoreTestSupport.h"
#include "host/HostSetup.h"
#include "support/Command.h"

namespace {

using namespace testsupport;
using namespace std::string_literals;

// {"\0A": true} with one-byte offsets and references: the key is UTF-16.
const std::string kNulKeyFile = "bplist00\xD1\x01\x02\x62\0\0\0\x41\x09\x08\x0B\x10"s + std::string(6, '\0') +
                                "\x01\x01"s + std::string(7, '\0') + "\x03"s + std::string(15, '\0') +
                                "\x11"s;

// 100 frames of 16-bit stereo silence at 44.1 kHz.
std::string SilentWav() {
  auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char(uint8_t(v >> (8 * i)));
    return s;
  };
  const uint32_t data = 100 * 4;
  return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(44100, 4) +
         le(44100 * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

std::vector<std::string> Names(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StateFileRoad, WhatLibplistCannotTakeIsRefusedByEveryCommandLeavingNoFile) {
  ASSERT_EQ(kNulKeyFile.size(), 52u);
  ScratchWorkDir dir;
  std::ofstream("in.wav", std::ios::binary) << SilentWav();
  std::ofstream("nul-key.bplist", std::ios::binary) << kNulKeyFile;
  {
    std::ofstream deep("deep.plist", std::ios::binary);
    deep << "<plist>";
    for (int i = 0; i < 175000; ++i) deep << "<array>";
  }
  const std::pair<std::string, std::string> files[] = {
      {"nul-key.bplist", "a string or key holding a NUL character"},
      {"deep.plist", "nested deeper than 64"},
  };
  for (const auto& [file, why] : files) {
    const std::vector<std::string> commands[] = {
        {"info", "--state", file, "--save-state", "out.aupreset"},
        {"process", "in.wav", "out.wav", "--state", file, "--save-state", "out.aupreset"},
        {"editor", "out.png", "--state", file},
    };
    for (const auto& args : commands) {
      SCOPED_TRACE(testsupport::CommandLine(args));
      const CommandResult r = RunZazuzod(args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err,
                "zazuzod " + args[0] + ": state file " + file + " is not a state file (" + why + ")\n");
      for (const std::string& name : Names(dir))
        EXPECT_TRUE(name == "in.wav" || name == "nul-key.bplist" || name == "deep.plist" || name == kDumpName)
            << name;
    }
  }
}

TEST(StateFileRoad, ANameThatIsNoRegularFileIsRefusedWithoutOpeningIt) {
  ScratchWorkDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);  // no writer: opening it for reading would wait
  ASSERT_EQ(::mknod("device", S_IFCHR | 0600, makedev(1, 3)), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, "socket");
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  std::filesystem::create_directory("folder");
  std::filesystem::create_symlink("fifo", "link-to-fifo");
  const std::pair<const char*, const char*> cases[] = {
      {"fifo", "a FIFO"},     {"link-to-fifo", "a FIFO"}, {"device", "a device"},
      {"socket", "a socket"}, {"folder", "a folder"},
  };
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    const CommandResult r = RunZazuzod({"info", "--state", name});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zazuzod info: "s + name + " is " + kind + ", not a state file\n");
  }
  ::close(sock);
  const CommandResult missing = RunZazuzod({"info", "--state", "missing.aupreset"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "zazuzod info: cannot read state file missing.aupreset: No such file or directory\n");
}

TEST(StateFileRoad, AFileOver16MiBIsRefused) {
  ScratchDir dir;
  // An empty dictionary padded with blanks, which the reader skips, to the cap and past it.
  const std::string head = "<plist><dict></dict></plist>";
  const size_t cap = size_t(16) << 20;
  std::ofstream(dir / "at-cap.plist", std::ios::binary) << head << std::string(cap - head.size(), ' ');
  EXPECT_TRUE(ReadStateFile(dir / "at-cap.plist").empty());
  std::ofstream(dir / "over-cap.plist", std::ios::binary) << head << std::string(cap - head.size() + 1, ' ');
  EXPECT_THROW(
      try { ReadStateFile(dir / "over-cap.plist"); } catch (const UsageError& e) {
        EXPECT_EQ(e.what(), "state file " + (dir / "over-cap.plist") + " is not a state file (too large)");
        throw;
      },
      UsageError);
}

}  // namespace
