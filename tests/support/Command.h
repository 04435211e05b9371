#pragma once
// Runs the built zazuzod as a user runs it, without a shell: the arguments are passed as
// they stand, so no quoting is needed, and its output is caught in memory.

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct CommandOptions {
  // Changes to this process's environment: a value sets the variable, nullopt removes it.
  using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

  std::string input;              // its standard input, then end of file
  std::filesystem::path workDir;  // empty: this process's working directory
  Env env;
  std::vector<int> closed;              // standard descriptors (0, 1, 2) it starts with closed
  std::optional<rlim_t> fileSizeLimit;  // the largest file it may write, in bytes (`ulimit -f`)
  std::optional<uid_t> user;            // runs as this user, with the group of that number alone
};

struct CommandResult {
  int status = -1;  // the exit status; -1 when it did not exit (a signal ended it)
  std::string out;
  std::string err;
};

CommandResult RunZazuzod(const std::vector<std::string>& args, const CommandOptions& options = {});
// The same for another program of the build, named by its path.
CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const CommandOptions& options = {});

// Starts zazuzod without waiting for it, its standard output opened on the file `out` (a
// device, say) and its stderr on `err`; returns its process id, -1 when it could not start.
pid_t StartZazuzod(const std::vector<std::string>& args, const std::string& out, const std::string& err);
// The exit status of a started process, -1 when a signal ended it.
int Wait(pid_t pid);

// The arguments as one line for failure messages.
std::string CommandLine(const std::vector<std::string>& args);

}  // namespace testsupport
