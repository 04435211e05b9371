#pragma once
// Scratch folders, file contents and environment overrides for tests that touch the file
// system or the process environment.

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with all it holds at the end
// (also when a test took away its permissions).
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  // A path inside the folder, as text.
  std::string operator/(const std::string& name) const { return (mPath / name).string(); }

 private:
  std::filesystem::path mPath;
};

// A scratch folder that is also the working directory while it lives, so that files written
// to the current directory by parallel test processes never meet.
class ScratchWorkDir : public ScratchDir {
 public:
  ScratchWorkDir();
  ~ScratchWorkDir();

 private:
  std::filesystem::path mOld;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Sets (or with nullopt unsets) an environment variable for the lifetime of the guard.
class EnvGuard {
 public:
  EnvGuard(const char* name, std::optional<std::string> value);
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::string mName;
  std::optional<std::string> mOld;
};

}  // namespace testsupport
