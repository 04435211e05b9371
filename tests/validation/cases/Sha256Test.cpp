// The SHA-256 of the golden renders, against the standard's examples.

#include <gtest/gtest.h>

#include "Sha256.h"

namespace {

using namespace testsupport;

TEST(Sha256, KnownAnswers) {
  Sha256 a;
  a.Update("abc", 3);
  EXPECT_EQ(a.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 b;
  const char* two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // 56 bytes leave no room in a 64-byte block for the padding byte and the 8-byte length, so the
  // padding spills into a second block.
  b.Update(two, 56);
  EXPECT_EQ(b.HexDigest(), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  Sha256 c;
  std::string million(1000000, 'a');
  // 1000 is not a multiple of 64, so partial blocks must carry over between calls.
  for (size_t i = 0; i < million.size(); i += 1000) c.Update(million.data() + i, 1000);
  EXPECT_EQ(c.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
