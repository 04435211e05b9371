/*
 * Turns a fuzzer's input into typed values, drawn from the bytes in turn, and passes broken
 * invariants to the installed handler or, without one, to stderr and an abort.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTargets.h"

namespace fuzz {
namespace {
FailureHandler gHandler = nullptr;
}

void SetFailureHandler(FailureHandler handler) { gHandler = handler; }

void Fail(const std::string& what) {
  if (gHandler) return gHandler(what);
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

// Past the end it gives 0 and stays put, so the wider reads need no length check.
uint8_t Bytes::U8() { return mPos < mSize ? mData[mPos++] : 0; }
uint16_t Bytes::U16() { return uint16_t(U8() | U8() << 8); }
uint32_t Bytes::U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
float Bytes::F32() {
  uint32_t b = U32();
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}
double Bytes::F64() {
  uint64_t b = uint64_t(U32()) | uint64_t(U32()) << 32;
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}
const uint8_t* Bytes::Rest(size_t* size) {
  *size = mSize - mPos;
  const uint8_t* p = mData + mPos;
  mPos = mSize;
  return p;
}

}  // namespace fuzz
