#pragma once
// SHA-256 (FIPS 180-4), small and dependency-free, for the golden renders.

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

class Sha256 {
 public:
  Sha256();
  void Update(const void* data, size_t size);
  std::string HexDigest();  // finishes the hash

 private:
  void Block(const uint8_t* p);
  uint32_t mH[8];
  uint8_t mBuf[64];
  size_t mBufLen = 0;
  uint64_t mTotal = 0;
};

}  // namespace testsupport
