#pragma once
// Where every command's output goes, with the rules cp, sox and a shell redirection follow.
// - A regular file or a new name: written in full beside it under a name from mkstemp, then
//   renamed over it; a replaced file keeps its permission bits; until Commit() the target is
//   as it was, and a failure or a signal leaves no temporary file.
// - A symbolic link: the link stays and the file it names is replaced. A loop, or a chain
//   longer than the system follows, names no file: refused, every link left as it is.
// - A file the user may not write is refused, as cp refuses it (the rename alone would need
//   only the folder's permission).
// - Anything else (a device, a FIFO, "-" for standard output): written directly, in order.

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class OutputTarget {
 public:
  // Creates the temporary file (a missing or unwritable folder is found here) or opens the
  // device, FIFO or standard output. Throws IoError.
  explicit OutputTarget(const std::string& name);
  ~OutputTarget();  // without Commit(): the temporary file is removed
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // True for a device, a FIFO or standard output.
  static bool IsDirect(const std::string& name);
  // A folder is no file to write: a UsageError.
  static void CheckNotFolder(const std::string& name);
  bool Direct() const { return mDirect; }
  const std::string& Name() const { return mName; }
  // A descriptor a library may write and seek for a file; for a direct target the write end
  // of a pipe copied to it in order, so that the library sees a stream and never seeks.
  int LibraryFd();
  void Write(const void* data, size_t size);  // throws IoError
  // Ends the writing; for a file renames it over the target. Throws IoError.
  void Commit();
  // A write error that a library writing LibraryFd() may not report, as an IoError message:
  // a direct target's, seen by the copy, or a file's that reached the size limit; empty if none.
  std::string CopyError() const;

 private:
  std::string mName;
  std::string mFinal;      // the file a link names, or mName
  std::string mTemporary;  // empty for a direct target
  int mFd = -1;
  bool mDirect = false;
  bool mOwnFd = false;
  bool mCommitted = false;
  int mPipe = -1;  // write end handed to a library
  std::thread mCopy;
  std::atomic<int> mCopyErrno{0};
  bool mStandardOutput = false;
  std::string Failure(int error) const;  // the message of a failed write
  [[noreturn]] void Fail(int error) const;
  void EndCopy();
};

// SIGINT, SIGTERM and SIGHUP remove every temporary file and exit with 128 + the signal.
// SIGPIPE and SIGXFSZ end nothing: the write fails, with a message, instead.
void InstallSignalHandlers();

// A standard descriptor closed at start is held on a placeholder (a path-only descriptor,
// on which every read and write fails as on a closed one), so that no file opened later
// takes its number and receives what was meant for the reader. False when one cannot be held.
bool HoldClosedStandardStreams();
// True when `fd` is such a placeholder (or closed).
bool StandardStreamHeld(int fd);

// The same file named twice (same device and inode, or the same path once resolved) among
// (label, name) pairs is a UsageError, and so is the parameter dump's file, which every
// recall replaces. "-" and empty names are left out.
void CheckDistinctFiles(const std::vector<std::pair<std::string, std::string>>& files);
