#pragma once
// The host's tests: a scratch folder with private device nodes and FIFOs in it, and a run of
// zazuzod whose standard output is a file of the test's choosing (a device, say).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HostSetup.h"
#include "support/Command.h"
#include "support/Files.h"

namespace hosttest {

using testsupport::ReadFile;
using testsupport::RunZazuzod;

class Scratch : public testsupport::ScratchDir {
 public:
  std::string Dir() const { return Path().string(); }
  // Private nodes, never the machine's own: char 1,3 takes every write, char 1,7 answers
  // every write with "no space".
  std::string NullNode() const { return Node("null", 3); }
  std::string FullNode() const { return Node("full", 7); }
  std::string Fifo(const std::string& name) const {
    const std::string path = *this / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string Node(const char* name, unsigned minor) const {
    const std::string path = *this / name;
    EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, minor)), 0) << path;
    return path;
  }
};

// Starts zazuzod with these arguments, its standard output opened on `out` and its stderr
// on `err`; returns its process id.
inline pid_t StartZazuzod(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  std::vector<std::string> all = {ZAZUZOD_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (::posix_spawn(&pid, all[0].c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Its exit status, -1 when a signal ended it.
inline int Wait(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The message of the UsageError `f` throws; fails when it throws none.
template <typename F>
std::string UsageMessage(F f) {
  try {
    f();
  } catch (const UsageError& e) {
    return e.what();
  }
  ADD_FAILURE() << "no UsageError";
  return "";
}

}  // namespace hosttest
