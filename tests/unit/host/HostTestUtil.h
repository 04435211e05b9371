#pragma once
// The host's tests: a scratch folder with private device nodes and FIFOs in it, and the
// message of a refused option.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HostSetup.h"
#include "support/Command.h"
#include "support/Files.h"

namespace testsupport {

class Scratch : public ScratchDir {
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
    for (const auto& e : std::filesystem::directory_iterator(Path()))
      names.push_back(e.path().filename().string());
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

}  // namespace testsupport
