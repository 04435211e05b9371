// State files: the full-state dictionary as an XML property list (the .aupreset layout).

#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "BinaryPlistCheck.h"
#include "HostSetup.h"
#include "OutputTarget.h"

namespace {

// Far above any state file; keeps a wrong path from reading a disk image into memory.
constexpr std::streamoff kMaxStateFileBytes = 64 << 20;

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

plist_t FromStateValue(const au::StateValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return plist_new_uint(uint64_t(*i));
  if (const auto* d = std::get_if<double>(&v)) return plist_new_real(*d);
  if (const auto* b = std::get_if<bool>(&v)) return plist_new_bool(*b ? 1 : 0);
  if (const auto* s = std::get_if<std::string>(&v)) return plist_new_string(s->c_str());
  const auto& bytes = std::get<std::vector<uint8_t>>(v);
  return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

au::StateDictionary ReadStateFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw UsageError(path + " is a folder, not a state file");
  if (::access(path.c_str(), R_OK) != 0 && errno == EACCES)
    throw IoError("cannot read state file " + path + ": " + std::strerror(errno));
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw UsageError("cannot read state file " + path + ": " + std::strerror(errno));
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxStateFileBytes)
    throw UsageError("state file " + path + " is not a state file (too large)");
  file.seekg(0);
  std::string bytes(size_t(size), '\0');
  if (!file.read(bytes.data(), size)) throw UsageError("cannot read state file " + path);

  const bplist::Verdict verdict =
      bplist::CheckBinaryPlist(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!verdict.ok()) throw UsageError("state file " + path + " is not a state file (" + verdict.reason + ")");
  plist_t root = nullptr;
  if (!bytes.empty()) plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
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
