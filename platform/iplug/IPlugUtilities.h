#pragma once
// Byte chunk and preset slot of the framework's state machinery.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace iplug {

// A growable byte buffer. Values are stored in the machine's byte order,
// which is little-endian on every platform this runs on.
class IByteChunk {
 public:
  template <typename T>
  int Put(const T* pVal) {
    return PutBytes(pVal, int(sizeof(T)));
  }
  // Reads a T at startPos; returns the position after it, or -1 when fewer bytes remain.
  template <typename T>
  int Get(T* pVal, int startPos) const {
    return GetBytes(pVal, int(sizeof(T)), startPos);
  }
  // Grown and copied into rather than a range insert at the end, which GCC 12 at -O3 takes for
  // an overflow (it follows the move of the empty tail behind the insertion point).
  int PutBytes(const void* pSrc, int nBytes) {
    if (nBytes <= 0) return Size();
    const size_t at = mBytes.size();
    mBytes.resize(at + size_t(nBytes));
    std::memcpy(mBytes.data() + at, pSrc, size_t(nBytes));
    return Size();
  }
  int GetBytes(void* pDst, int nBytes, int startPos) const {
    if (startPos < 0 || nBytes < 0 || size_t(startPos) + size_t(nBytes) > mBytes.size()) return -1;
    std::memcpy(pDst, mBytes.data() + startPos, size_t(nBytes));
    return startPos + nBytes;
  }
  int Size() const { return int(mBytes.size()); }
  const uint8_t* GetData() const { return mBytes.data(); }
  void Clear() { mBytes.clear(); }

 private:
  std::vector<uint8_t> mBytes;
};

// One factory preset slot.
struct IPreset {
  bool mInitialized = false;
  char mName[256] = "empty";
  IByteChunk mChunk;
};

// One (index, value) pair of a named-parameter preset. The value keeps the kind it
// was passed as: an int for on/off parameters, a double for continuous ones.
struct NamedParam {
  NamedParam(int index, int value) : mIdx(index), mIsInt(true), mIntValue(value) {}
  NamedParam(int index, double value) : mIdx(index), mIsInt(false), mDoubleValue(value) {}
  int mIdx;
  bool mIsInt;
  int mIntValue = 0;
  double mDoubleValue = 0.0;
};

}  // namespace iplug
