// The state-file road from the bytes on: the size cap, the binary and XML pre-checks,
// libplist and the walk of the root dictionary, as ReadStateFile runs them. A file that
// passes must also keep the pre-checks' promise: the tree libplist builds from it is no
// deeper and no larger than they allow, no key in it disagrees with its length (libplist's
// getter aborts on one), and a binary file holds no string with a NUL in it. (XML text may
// hold a 0 byte: libplist keeps it, and the walk reads strings by pointer and length.)

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"
#include "host/BinaryPlistCheck.h"
#include "host/HostSetup.h"
#include "host/XmlPlistCheck.h"

namespace fuzz {
namespace {

constexpr const char* kName = "fuzz.plist";

// One container being walked: arrays by index, dictionaries by libplist's iterator.
struct Frame {
  plist_t node;
  uint32_t next = 0;
  plist_dict_iter it = nullptr;
};

// The next child of the frame's container, or null when it has none left.
plist_t NextChild(Frame& f) {
  if (plist_get_node_type(f.node) == PLIST_ARRAY)
    return f.next < plist_array_get_size(f.node) ? plist_array_get_item(f.node, f.next++) : nullptr;
  if (!f.it) plist_dict_new_iter(f.node, &f.it);
  plist_t value = nullptr;
  plist_dict_next_item(f.node, f.it, nullptr, &value);
  return value;
}

// 8 bytes a node plus its text or data, as the pre-checks count it; aborts (in libplist's
// getter) on a key whose length disagrees with its bytes.
uint64_t NodeBytes(plist_t node, bool binary, const char** fault) {
  uint64_t bytes = 8;
  if (plist_t key = plist_dict_item_get_key(node)) {
    char* k = nullptr;
    plist_get_key_val(key, &k);
    bytes += 8 + (k ? std::strlen(k) : 0);
    std::free(k);
  }
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      uint64_t n = 0;
      const char* s = plist_get_string_ptr(node, &n);
      if (binary && s && std::memchr(s, 0, size_t(n))) *fault = "a string holding a NUL passed the checks";
      bytes += n;
      break;
    }
    case PLIST_DATA: {
      uint64_t n = 0;
      plist_get_data_ptr(node, &n);
      bytes += n;
      break;
    }
    default:
      break;
  }
  return bytes;
}

// Without recursion: the depth is what is being checked.
bool Binary(std::string_view bytes) { return bytes.size() >= 8 && bytes.substr(0, 8) == "bplist00"; }

void CheckTree(std::string_view bytes) {
  const bool binary = Binary(bytes);
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
  if (!root) return Fail("libplist built no tree from a file that read as a state");
  std::vector<Frame> path = {{root}};
  const char* fault = nullptr;
  uint64_t decoded = NodeBytes(root, binary, &fault);
  size_t deepest = 1;
  while (!path.empty() && !fault) {
    plist_t child = NextChild(path.back());
    if (!child) {
      std::free(path.back().it);
      path.pop_back();
      continue;
    }
    decoded += NodeBytes(child, binary, &fault);
    const plist_type type = plist_get_node_type(child);
    if (type == PLIST_ARRAY || type == PLIST_DICT) {
      path.push_back({child});
      if (path.size() > deepest) deepest = path.size();
    }
  }
  for (Frame& f : path) std::free(f.it);
  if (!fault && deepest > size_t(bplist::kMaxDepth)) fault = "a tree deeper than 64 passed the checks";
  if (!fault && decoded > bplist::kMaxDecodedBytes) fault = "a tree over 16 MiB passed the checks";
  if (fault) {
    // Too deep a tree would overflow the stack in plist_free: leave it.
    if (deepest <= size_t(bplist::kMaxDepth)) plist_free(root);
    return Fail(fault);
  }
  plist_free(root);
}

// Where the XML scan finds a file broken, it has stopped following it: libplist must find it
// broken too (at the same byte, or it would go on unchecked).
void CheckBrokenXml(std::string_view bytes) {
  if (bytes.size() < 8 || Binary(bytes)) return;
  const bplist::Verdict v =
      xplist::CheckXmlPlist(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!v.ok() || v.parsable) return;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
  if (root) Fail("the XML check found broken a file that libplist reads");
  plist_free(root);
}

}  // namespace

void StateFile(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  au::StateDictionary state;
  try {
    state = ParseStateFile(kName, bytes);
  } catch (const UsageError& e) {
    const std::string what = e.what();
    if (what.find('\n') != std::string::npos || what.find(kName) == std::string::npos)
      Fail("a refusal that is not one line naming the file: " + what);
    CheckBrokenXml(bytes);
    return;
  }
  for (const auto& [key, value] : state) {
    if (key.find('\0') != std::string::npos) Fail("a key holding a NUL was read");
    const auto* s = std::get_if<std::string>(&value);
    if (Binary(bytes) && s && s->find('\0') != std::string::npos) Fail("a string holding a NUL was read");
  }
  CheckTree(bytes);
}

}  // namespace fuzz
