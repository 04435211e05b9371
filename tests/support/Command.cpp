/*
 * Runs programs as child processes and gathers their exit status and output. RunZazuzod hands over
 * to RunProgram, which forks, feeds and drains three pipes in one poll loop, and reaps the child
 * through Wait. StartZazuzod instead returns at once with a process id, which the caller passes to
 * Wait later.
 */
#include "support/Command.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace {

// Index 0 is the read end, 1 the write end, and -1 marks an end already closed, so Close can be
// repeated. Close-on-exec drops the child's spare copies at execve; otherwise the child would hold
// the write end of its own input and never see end of file.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    if (::pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
  void Close(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
};

// The map keeps one entry per name, so a change replaces the inherited value and the last change
// to a name wins.
std::vector<std::string> Environment(const CommandOptions& options) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    // Splits at the first sign, so A=b=c is name A with value b=c.
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : options.env) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> env;
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them unchanged;
// execve needs the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

CommandResult RunZazuzod(const std::vector<std::string>& args, const CommandOptions& options) {
  return RunProgram(ZAZUZOD_BIN, args, options);
}

CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const CommandOptions& options) {
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = Environment(options);
  std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);
  const std::string workDir = options.workDir.string();

  Pipe in, out, err;
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    if (::dup2(in.fd[0], 0) < 0 || ::dup2(out.fd[1], 1) < 0 || ::dup2(err.fd[1], 2) < 0) ::_exit(127);
    // Groups go first: after setuid the process may no longer have the right to change them.
    if (options.user &&
        (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(*options.user)) != 0 || ::setuid(*options.user) != 0))
      ::_exit(127);
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(127);
    if (options.fileSizeLimit) {
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    for (const int fd : options.closed) ::close(fd);
    ::execve(argv[0], argv.data(), envp.data());
    static const char kFailed[] = "zazuzod test support: cannot run the binary\n";
    [[maybe_unused]] const ssize_t n = ::write(2, kFailed, sizeof kFailed - 1);
    ::_exit(127);
  }
  // While the parent held these copies, reads of the output would never reach end of file and a
  // write to a finished child would not fail.
  in.Close(0);
  out.Close(1);
  err.Close(1);
  // Written as far as the child reads, so that its output never waits on its input.
  ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);

  // A child that stops reading its input must not end this process with SIGPIPE: the write
  // fails with EPIPE instead, and a pending signal is taken back before the mask returns.
  sigset_t pipeSignal, oldMask;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &oldMask);

  CommandResult result;
  size_t written = 0;
  if (options.input.empty()) in.Close(1);
  std::string* sinks[2] = {&result.out, &result.err};
  int* sources[2] = {&out.fd[0], &err.fd[0]};
  while (in.fd[1] >= 0 || out.fd[0] >= 0 || err.fd[0] >= 0) {
    // poll skips negative descriptors and leaves their revents at 0, so closed ends can stay in
    // the array.
    pollfd fds[3] = {{in.fd[1], POLLOUT, 0}, {out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) {
      // If the pipe takes 65536 of 100000 bytes, the next write starts at offset 65536 with 34464
      // left.
      const ssize_t n = ::write(in.fd[1], options.input.data() + written, options.input.size() - written);
      if (n > 0) written += size_t(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) in.Close(1);
      if (written == options.input.size()) in.Close(1);
    }
    for (int s = 0; s < 2; ++s) {
      // A hang-up without data counts too: read then returns 0 and the end is closed, which lets
      // the loop finish.
      if (!fds[s + 1].revents) continue;
      char buf[4096];
      const ssize_t n = ::read(*sources[s], buf, sizeof buf);
      if (n > 0)
        sinks[s]->append(buf, size_t(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(*sources[s]);
        *sources[s] = -1;
      }
    }
  }

  const timespec noWait{0, 0};
  while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);

  // Comes after the draining, since a child blocked on a full pipe would never exit.
  result.status = Wait(pid);
  return result;
}

pid_t StartZazuzod(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  std::vector<std::string> all = {ZAZUZOD_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(all);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (::posix_spawn(&pid, all[0].c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  pid_t waited = -1;
  // A signal handler in this process can interrupt waitpid, so EINTR starts it again.
  while (pid >= 0 && (waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line = ZAZUZOD_BIN;
  for (const std::string& a : args) line += " " + a;
  return line;
}

}  // namespace testsupport
