// State files: the full-state dictionary as an XML property list (the .aupreset layout).

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "BinaryPlistCheck.h"
#include "HostSetup.h"
#include "OutputTarget.h"
#include "XmlPlistCheck.h"

namespace {

// Far above any state file (about 1 KB), and as much as the pre-checks let libplist decode.
constexpr size_t kMaxStateFileBytes = 16 << 20;

struct PlistDeleter {
  void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Scalars and byte data are kept; nested containers, dates and the like have no place in a
// full state and are left out.
bool ToStateValue(plist_t node, au::StateValue* out) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      *out = b != 0;
      return true;
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      *out = int64_t(u);
      return true;
    }
    case PLIST_REAL: {
      double d = 0.0;
      plist_get_real_val(node, &d);
      *out = d;
      return true;
    }
    case PLIST_STRING: {
      // By pointer and length: a string holding a NUL byte would make the library's
      // copying getter abort the process.
      uint64_t n = 0;
      const char* s = plist_get_string_ptr(node, &n);
      *out = s ? std::string(s, size_t(n)) : std::string();
      return true;
    }
    case PLIST_DATA: {
      char* d = nullptr;
      uint64_t n = 0;
      plist_get_data_val(node, &d, &n);
      *out = std::vector<uint8_t>(reinterpret_cast<uint8_t*>(d), reinterpret_cast<uint8_t*>(d) + (d ? n : 0));
      std::free(d);
      return true;
    }
    default:
      return false;
  }
}

// What a name that is not a regular file is, for the message.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

void RefuseUnlessRegular(const std::string& path, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return;
  throw UsageError(path + " is " + KindOf(st.st_mode) + ", not a state file");
}

[[noreturn]] void CannotRead(const std::string& path, int error) {
  const std::string message = "cannot read state file " + path + ": " + std::strerror(error);
  if (error == EACCES || error == EPERM || error == EIO || error == ENOMEM || error == EMFILE ||
      error == ENFILE)
    throw IoError(message);
  throw UsageError(message);
}

// The kind is looked at before opening, so that neither a FIFO (which would wait for a
// writer) nor a device is opened at all; the descriptor is looked at again in case the name
// was swapped in between, and every byte comes from it. One byte past the cap is enough to
// know the file is too large.
std::string ReadStateBytes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) CannotRead(path, errno);
  RefuseUnlessRegular(path, st);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) CannotRead(path, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) CannotRead(path, errno);
  RefuseUnlessRegular(path, st);
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= kMaxStateFileBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw IoError("cannot read state file " + path + ": " + std::strerror(errno));
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  return bytes;
}

plist_t FromStateValue(const au::StateValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return plist_new_uint(uint64_t(*i));
  if (const auto* d = std::get_if<double>(&v)) return plist_new_real(*d);
  if (const auto* b = std::get_if<bool>(&v)) return plist_new_bool(*b ? 1 : 0);
  if (const auto* s = std::get_if<std::string>(&v)) return plist_new_string(s->c_str());
  const auto& bytes = std::get<std::vector<uint8_t>>(v);
  return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

au::StateDictionary ParseStateFile(const std::string& path, std::string_view bytes) {
  if (bytes.size() > kMaxStateFileBytes)
    throw UsageError("state file " + path + " is not a state file (too large)");
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const bool binary = bytes.size() >= 8 && bytes.substr(0, 8) == "bplist00";
  const bplist::Verdict verdict =
      binary ? bplist::CheckBinaryPlist(data, bytes.size()) : xplist::CheckXmlPlist(data, bytes.size());
  if (!verdict.ok()) throw UsageError("state file " + path + " is not a state file (" + verdict.reason + ")");
  plist_t root = nullptr;
  if (verdict.parsable && bytes.size() >= 8) plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
  PlistPtr owner(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT)
    throw UsageError("state file " + path + " is not a property list dictionary");

  au::StateDictionary state;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(root, &it);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root, it, &key, &value);
    if (!value) {
      std::free(key);
      break;
    }
    au::StateValue v;
    if (key && ToStateValue(value, &v)) state[key] = std::move(v);
    std::free(key);
  }
  std::free(it);
  return state;
}

au::StateDictionary ReadStateFile(const std::string& path) {
  return ParseStateFile(path, ReadStateBytes(path));
}

void WriteStateFile(OutputTarget& target, const au::StateDictionary& state) {
  PlistPtr root(plist_new_dict());
  for (const auto& [key, value] : state) plist_dict_set_item(root.get(), key.c_str(), FromStateValue(value));
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  if (!xml) throw IoError("cannot write " + target.Name() + ": the state cannot be encoded");
  const std::string text(xml, length);
  plist_to_xml_free(xml);
  target.Write(text.data(), text.size());
  target.Commit();
}

void WriteStateFile(const std::string& path, const au::StateDictionary& state) {
  OutputTarget target(path);
  WriteStateFile(target, state);
}
