/*
 * Guards here change the file system or the environment in their constructors and undo it in their
 * destructors, so nested ones must end in reverse order.
 */
#include "support/Files.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zazuzod-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
  mPath = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Removal has to list and write the folder, so the owner's rights come back first.
  std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(mPath, ec);
}

ScratchWorkDir::ScratchWorkDir() : mOld(std::filesystem::current_path()) {
  std::filesystem::current_path(Path());
}

ScratchWorkDir::~ScratchWorkDir() {
  std::error_code ec;
  // Runs before the base destructor, so the process has left the folder when it is removed.
  std::filesystem::current_path(mOld, ec);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

EnvGuard::EnvGuard(const char* name, std::optional<std::string> value) : mName(name) {
  // An unset variable leaves mOld without a value, unlike one set to an empty string, so the
  // destructor unsets it again.
  if (const char* old = ::getenv(name)) mOld = old;
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

EnvGuard::~EnvGuard() {
  if (mOld)
    ::setenv(mName.c_str(), mOld->c_str(), 1);
  else
    ::unsetenv(mName.c_str());
}

}  // namespace testsupport
