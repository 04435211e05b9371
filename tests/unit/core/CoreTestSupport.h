#pragma once
// Helpers of the core tests: the shared ones (instances, bit patterns, scratch folders),
// and state records made from plain values and read back from preset chunks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ZazuzodOrived.h"
#include "engine/Parameters.h"
#include "platform/au/AudioUnit.h"
#include "platform/iplug/MainQueue.h"
#include "support/Bits.h"
#include "support/Files.h"
#include "support/Instances.h"

namespace testsupport {

// The saved-state record: the values as doubles, in slot order.
inline std::vector<uint8_t> Record(const std::vector<double>& values) {
  std::vector<uint8_t> bytes(values.size() * 8);
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// The doubles a preset's chunk holds, in slot order.
inline std::vector<double> ChunkValues(const iplug::IByteChunk& chunk) {
  std::vector<double> values(size_t(chunk.Size()) / 8);
  std::memcpy(values.data(), chunk.GetData(), values.size() * 8);
  return values;
}

}  // namespace testsupport
