#pragma once
// The fuzz targets' bodies. libFuzzer drives them in the clang build (fuzz/CMakeLists.txt);
// the validation suite replays the seed corpus and every saved crash through them in the
// ordinary builds, so a crash once found stays a regression test.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// State restore. First byte: 0 the rest is the state's "data"; 1 the rest is a state file
// (a property list) read as the host reads one; 2 the rest builds a dictionary of odd keys
// and value types.
void StateRestore(const uint8_t* data, size_t size);

// The state-file road: the bytes of a state file through the pre-checks, libplist and the
// walk of the root dictionary (ParseStateFile), and what libplist builds from any file that
// passes measured against the checks' bounds.
void StateFile(const uint8_t* data, size_t size);

// Rendering: the input chooses the sample rate, the block sizes, the host time information
// of every call and the parameter events.
void Render(const uint8_t* data, size_t size);

// What a broken invariant does: abort (libFuzzer saves the input) unless a replaying test
// installs its own handler.
using FailureHandler = void (*)(const std::string& what);
void SetFailureHandler(FailureHandler handler);
void Fail(const std::string& what);

// Reads the fuzzer's bytes as values; past the end everything reads as zero.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  size_t Left() const { return mSize - mPos; }
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  float F32();   // raw bits
  double F64();  // raw bits
  const uint8_t* Rest(size_t* size);

 private:
  const uint8_t* mData;
  size_t mSize, mPos = 0;
};

}  // namespace fuzz
