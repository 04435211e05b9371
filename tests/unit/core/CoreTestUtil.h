#pragma once
// Helpers of the core tests: instances as a host makes them, direct roads into the
// parameters, and a scratch working directory for the parameter dump.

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

namespace coretest {

inline constexpr const char* kDumpName = "d:\\Vexlaoutput.txt";

// A new instance with the tasks its creation queued (timer start, recall of preset 0) run.
inline std::unique_ptr<au::AudioUnit> NewUnit() {
  auto unit = au::AudioUnit::Create(iplug::MakePlug);
  iplug::MainQueue::Get().RunPending();
  return unit;
}

inline ZazuzodOrived& Plug(au::AudioUnit& unit) { return static_cast<ZazuzodOrived&>(unit.plug()); }

// The host selects factory preset n; the main thread runs the recall.
inline void Recall(au::AudioUnit& unit, int n) {
  unit.setCurrentPreset(&unit.factoryPresets().at(size_t(n)));
  iplug::MainQueue::Get().RunPending();
}

inline au::Parameter& TreeParam(au::AudioUnit& unit, int idx) {
  return *unit.parameterTree().parameterWithAddress(uint64_t(idx));
}

inline std::vector<double> Values(const au::AudioUnit& unit) {
  std::vector<double> v;
  for (int i = 0; i < unit.plug().NParams(); ++i) v.push_back(unit.plug().GetParam(i)->Value());
  return v;
}

inline uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

inline std::vector<uint8_t> Record(const std::vector<double>& values) {
  std::vector<uint8_t> bytes(values.size() * 8);
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs the test in a fresh temporary directory, so that dumps of parallel test processes
// never meet; goes back and removes it afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zazuzod-core-XXXXXX").string();
    mDir = ::mkdtemp(pattern.data());
    mOld = std::filesystem::current_path();
    std::filesystem::current_path(mDir);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(mOld, ec);
    std::filesystem::permissions(mDir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(mDir, ec);
  }
  const std::filesystem::path& Path() const { return mDir; }

 private:
  std::filesystem::path mDir, mOld;
};

}  // namespace coretest
