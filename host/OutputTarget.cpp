// Output targets: a temporary file renamed over a file, or a device, FIFO or standard
// output written directly.
#include "OutputTarget.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "../engine/ParamDump.h"
#include "HostSetup.h"

namespace {

// Temporary files a signal must remove; plain memory, read by the handler.
constexpr int kSlots = 8;
char gTemporary[kSlots][PATH_MAX];
volatile sig_atomic_t gUsed[kSlots];

// Set when the file-size limit refused a write: the write then fails with EFBIG, which a
// library writing our descriptor may not pass on.
volatile sig_atomic_t gSizeLimitHit;

void OnSizeLimit(int) { gSizeLimitHit = 1; }

// True when a write was refused by the size limit and this file has reached it.
bool AtSizeLimit(int fd) {
  struct rlimit limit {};
  struct stat st {};
  return gSizeLimitHit && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && rlim_t(st.st_size) >= limit.rlim_cur;
}

void OnSignal(int sig) {
  for (int i = 0; i < kSlots; ++i)
    if (gUsed[i]) ::unlink(gTemporary[i]);
  ::_exit(128 + sig);
}

class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &mOld);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &mOld, nullptr); }

 private:
  sigset_t mOld;
};

void Register(const std::string& name) {
  for (int i = 0; i < kSlots; ++i)
    if (!gUsed[i] && name.size() < PATH_MAX) {
      std::memcpy(gTemporary[i], name.c_str(), name.size() + 1);
      gUsed[i] = 1;
      return;
    }
}

void Unregister(const std::string& name) {
  for (int i = 0; i < kSlots; ++i)
    if (gUsed[i] && name == gTemporary[i]) gUsed[i] = 0;
}

std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The system's limit on the links one name may pass through.
constexpr int kMaxLinks = 40;

[[noreturn]] void ThrowLinkLoop(const std::string& name) {
  throw IoError("cannot write " + name + ": " + std::strerror(ELOOP));
}

// The file a chain of symbolic links ends at (the name itself when it is no link); false
// for a chain longer than the system follows, or a loop, which names no file.
bool FollowLinks(const std::string& name, std::string& path) {
  path = name;
  char buf[PATH_MAX];
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return true;
    const std::string target(buf, size_t(n));
    path = target[0] == '/' ? target : Folder(path) + "/" + target;
  }
  return false;
}

std::string LinkEnd(const std::string& name) {
  std::string end;
  if (!FollowLinks(name, end)) ThrowLinkLoop(name);
  return end;
}

// Every byte, across short writes and interruptions; 0 or the errno.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= size_t(n);
  }
  return 0;
}

// The path once resolved, for a name that may not exist yet (or a link to such a name).
std::string Resolved(const std::string& given) {
  std::string name;
  if (!FollowLinks(given, name)) name = given;
  if (char* r = ::realpath(name.c_str(), nullptr)) {
    std::string out = r;
    std::free(r);
    return out;
  }
  const size_t slash = name.find_last_of('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (char* r = ::realpath(Folder(name).c_str(), nullptr)) {
    std::string out = std::string(r) + "/" + base;
    std::free(r);
    return out;
  }
  return name;
}

enum class TargetKind { kNew, kFile, kFolder, kDirect };

// What a name is now, with its status where it exists. "-" and anything but a regular file
// or a folder (a device, a FIFO) are written directly. A loop of links, or a chain longer
// than the system follows, is no file: an IoError, before anything is made.
TargetKind TargetKindOf(const std::string& name, struct stat& st) {
  if (name == "-") return TargetKind::kDirect;
  if (::stat(name.c_str(), &st) != 0) {
    if (errno == ELOOP) ThrowLinkLoop(name);
    return TargetKind::kNew;
  }
  if (S_ISDIR(st.st_mode)) return TargetKind::kFolder;
  return S_ISREG(st.st_mode) ? TargetKind::kFile : TargetKind::kDirect;
}

[[noreturn]] void ThrowFolder(const std::string& name) {
  throw UsageError(name + " is a folder, not a file to write");
}

}  // namespace

bool OutputTarget::IsDirect(const std::string& name) {
  struct stat st;
  return TargetKindOf(name, st) == TargetKind::kDirect;
}

void OutputTarget::CheckNotFolder(const std::string& name) {
  struct stat st;
  if (TargetKindOf(name, st) == TargetKind::kFolder) ThrowFolder(name);
}

OutputTarget::OutputTarget(const std::string& name) : mName(name) {
  struct stat st {};
  const TargetKind kind = TargetKindOf(name, st);
  if (kind == TargetKind::kFolder) ThrowFolder(name);
  const bool exists = kind == TargetKind::kFile;
  mDirect = kind == TargetKind::kDirect;
  if (mDirect) {
    if (name == "-") {
      mName = "standard output";
      mStandardOutput = true;
      mFd = STDOUT_FILENO;
      if (StandardStreamHeld(STDOUT_FILENO)) Fail(EBADF);
      return;
    }
    mFd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (mFd < 0) Fail(errno);
    mOwnFd = true;
    return;
  }
  mFinal = LinkEnd(name);
  // The rename needs only the folder's permission: a file the user may not write is left as
  // it is, as cp and a shell redirection leave it.
  if (exists && ::faccessat(AT_FDCWD, mFinal.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) Fail(EACCES);
  const std::string folder = Folder(mFinal);
  std::string templ = folder + "/.zazuzod-XXXXXX";
  {
    SignalsHeld held;
    mFd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (mFd >= 0) Register(templ);
  }
  if (mFd < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR)
      throw IoError("cannot write " + name + ": the folder " + folder + " does not exist");
    if (e == EACCES || e == EROFS)
      throw IoError("cannot write " + name + ": the folder " + folder + " is not writable");
    Fail(e);
  }
  mTemporary = templ;
  mOwnFd = true;
  // A replaced file keeps its permission bits (and, where allowed, its owner, as a write
  // in place would); a new one gets what a new file gets here.
  mode_t mode = 0;
  if (exists) {
    (void)!::fchown(mFd, st.st_uid, st.st_gid);
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(mFd, mode);
}

OutputTarget::~OutputTarget() {
  EndCopy();
  if (mOwnFd && mFd >= 0) ::close(mFd);
  if (!mTemporary.empty() && !mCommitted) {
    ::unlink(mTemporary.c_str());
    SignalsHeld held;
    Unregister(mTemporary);
  }
}

std::string OutputTarget::Failure(int error) const {
  return (mStandardOutput ? std::string("cannot write to standard output") : "cannot write " + mName) + ": " +
         std::strerror(error);
}

void OutputTarget::Fail(int error) const { throw IoError(Failure(error)); }

int OutputTarget::LibraryFd() {
  if (!mDirect) return mFd;
  if (mPipe >= 0) return mPipe;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) Fail(errno);
  mPipe = ends[1];
  const int in = ends[0];
  mCopy = std::thread([this, in] {
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // After a failure the rest is read and dropped: the library never blocks on a full
      // pipe, and the writer sees the error through CopyError().
      if (mCopyErrno == 0)
        if (const int e = WriteAll(mFd, buf, size_t(n))) mCopyErrno = e;
    }
    ::close(in);
  });
  return mPipe;
}

std::string OutputTarget::CopyError() const {
  if (!mTemporary.empty() && mFd >= 0 && AtSizeLimit(mFd)) return Failure(EFBIG);
  if (!mCopyErrno) return "";
  return Failure(mCopyErrno);
}

void OutputTarget::EndCopy() {
  if (mPipe >= 0) {
    ::close(mPipe);
    mPipe = -1;
  }
  if (mCopy.joinable()) mCopy.join();
}

void OutputTarget::Write(const void* data, size_t size) {
  if (const int e = WriteAll(mFd, static_cast<const char*>(data), size)) Fail(e);
}

void OutputTarget::Commit() {
  EndCopy();
  if (const std::string error = CopyError(); !error.empty()) throw IoError(error);
  if (mOwnFd) {
    const int closed = ::close(mFd);
    mFd = -1;
    if (closed != 0) Fail(errno);
  }
  if (!mTemporary.empty()) {
    if (::rename(mTemporary.c_str(), mFinal.c_str()) != 0) Fail(errno);
    SignalsHeld held;
    Unregister(mTemporary);
  }
  mCommitted = true;
}

void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
  // A closed pipe is a write error with a message, not a silent end; so is a file past the
  // size limit, whose temporary file is then removed.
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction size {};
  size.sa_handler = OnSizeLimit;
  size.sa_flags = SA_RESTART;
  sigemptyset(&size.sa_mask);
  ::sigaction(SIGXFSZ, &size, nullptr);
}

bool StandardStreamHeld(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags < 0 || (flags & O_PATH) != 0;
}

bool HoldClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number: this one, as every one below it is open.
    const int held = ::open("/", O_PATH);
    if (held != fd) {
      if (held >= 0) ::close(held);
      return false;
    }
  }
  return true;
}

void CheckDistinctFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  struct Seen {
    const std::string* label;
    bool exists;
    struct stat st;
    std::string resolved;
    bool Same(const Seen& o) const {
      const bool sameNode = exists && o.exists && st.st_dev == o.st.st_dev && st.st_ino == o.st.st_ino;
      return sameNode || resolved == o.resolved;
    }
  };
  const auto see = [](const std::string* label, const std::string& name) {
    Seen s{label, false, {}, Resolved(name)};
    s.exists = ::stat(name.c_str(), &s.st) == 0;
    return s;
  };
  // Every recall replaces the dump: a file of that name would be lost before it is read, or
  // replaced by a dump after it is written.
  const Seen dump = see(nullptr, engine::kParamDumpName);
  std::vector<Seen> seen;
  for (const auto& [label, name] : files) {
    if (name.empty() || name == "-") continue;
    const Seen s = see(&label, name);
    if (s.Same(dump)) throw UsageError(name + " is the parameter dump's file, which every recall rewrites");
    for (const Seen& o : seen)
      if (s.Same(o)) throw UsageError(*o.label + " and " + label + " name the same file, " + name);
    seen.push_back(s);
  }
}
