#pragma once
// A scratch folder for the host's files, private device nodes and FIFOs in it, and runs of
// the zazuzod binary with its output kept there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/HostSetup.h"

namespace hosttest {

class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zazuzod-host-XXXXXX").string();
    mDir = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(mDir, ec);
  }
  std::string operator/(const std::string& name) const { return mDir + "/" + name; }
  const std::string& Dir() const { return mDir; }

  // Private nodes, never the machine's own: char 1,3 reads empty and takes every write,
  // char 1,7 answers every write with "no space".
  std::string NullNode() const { return Node("null", 3); }
  std::string FullNode() const { return Node("full", 7); }
  std::string Fifo(const std::string& name) const {
    const std::string path = *this / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  // The names in the folder but `except`, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(mDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string Node(const char* name, unsigned minor) const {
    const std::string path = *this / name;
    EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, minor)), 0) << path;
    return path;
  }
  std::string mDir;
};

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// zazuzod with these (shell-quoted) arguments; stdout and stderr are kept in the scratch
// folder and then removed. `redirect` may replace the stdout redirection.
inline RunResult Zazuzod(const Scratch& dir, const std::string& args, const std::string& redirect = "") {
  const std::string out = dir / ".out", err = dir / ".err";
  const std::string cmd = std::string("'") + ZAZUZOD_BIN + "' " + args + " 2>'" + err + "' " +
                          (redirect.empty() ? ">'" + out + "'" : redirect);
  RunResult r;
  const int w = std::system(cmd.c_str());
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  r.out = ReadText(out);
  r.err = ReadText(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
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

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace hosttest
