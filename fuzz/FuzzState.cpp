// State restore with arbitrary bytes as "data", arbitrary property lists as state files,
// and dictionaries with odd keys and value types.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "FuzzTargets.h"
#include "host/HostSetup.h"
#include "platform/iplug/MainQueue.h"

namespace fuzz {
namespace {

// One unit serves every input of the process, so StateRestore puts it back to the baseline first.
// The queue runs before the unit is handed out, and thus before the baseline is saved.
au::AudioUnit& Unit() {
  static std::unique_ptr<au::AudioUnit> unit = [] {
    auto u = au::AudioUnit::Create(iplug::MakePlug);
    iplug::MainQueue::Get().RunPending();
    return u;
  }();
  return *unit;
}

// Saved at the first call, which StateRestore makes before it applies any input; later calls
// return that same state.
const au::StateDictionary& Baseline() {
  static const au::StateDictionary baseline = Unit().fullState();
  return baseline;
}

// A missing entry or one of another type gives an empty vector, which CheckUnit then reports as 0
// bytes.
std::vector<uint8_t> Data(const au::StateDictionary& state) {
  auto it = state.find("data");
  if (it == state.end() || !std::holds_alternative<std::vector<uint8_t>>(it->second)) return {};
  return std::get<std::vector<uint8_t>>(it->second);
}

// In a private folder made once per process, so that nobody can plant a link at the name.
std::string StateFilePath() {
  struct PrivateDir {
    std::string path = (std::filesystem::temp_directory_path() / "zazuzod-fuzz-state-XXXXXX").string();
    PrivateDir() {
      // mkdtemp replaces the X's within path itself, which then names the folder for the file and
      // for the removal.
      if (!::mkdtemp(path.data())) std::abort();
    }
    ~PrivateDir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const PrivateDir dir;
  return dir.path + "/state.plist";
}

au::StateValue AnyValue(Bytes& in) {
  switch (in.U8() % 5) {
    case 0:
      // Shifting by 0 to 32 bits reaches past 32-bit values and into negative ones: 2147483648
      // shifted by 32 is the lowest int64_t.
      return int64_t(in.U32()) << (in.U8() % 33);
    case 1:
      return in.F64();
    case 2:
      return bool(in.U8() & 1);
    case 3: {
      std::string s;
      for (int n = in.U8() % 32; n > 0; --n) s += char(in.U8());
      return s;
    }
    default: {
      // 0 to 1199 bytes, so both shorter and longer than the 408 that CheckUnit expects.
      std::vector<uint8_t> b(in.U16() % 1200);
      for (auto& x : b) x = in.U8();
      return b;
    }
  }
}

void CheckUnit(au::AudioUnit& unit, const char* after) {
  for (const auto& p : unit.parameterTree().allParameters) {
    float v = p->value();
    if (!(v >= p->minValue && v <= p->maxValue))
      Fail(std::string(after) + ": parameter " + std::to_string(p->address) + " holds " + std::to_string(v));
  }
  au::StateDictionary saved = unit.fullState();
  std::vector<uint8_t> data = Data(saved);
  if (data.size() != 408)
    Fail(std::string(after) + ": the saved data has " + std::to_string(data.size()) + " bytes");
  // What was saved restores to itself.
  unit.setFullState(saved);
  if (Data(unit.fullState()) != data) Fail(std::string(after) + ": restoring the saved state changed it");
}

}  // namespace

void StateRestore(const uint8_t* bytes, size_t size) {
  au::AudioUnit& unit = Unit();
  unit.setFullState(Baseline());
  Bytes in(bytes, size);
  switch (in.U8() % 3) {
    case 0: {
      au::StateDictionary state = Baseline();
      size_t n;
      const uint8_t* rest = in.Rest(&n);
      state["data"] = std::vector<uint8_t>(rest, rest + n);
      unit.setFullState(state);
      CheckUnit(unit, "raw data");
      break;
    }
    case 1: {
      size_t n;
      const uint8_t* rest = in.Rest(&n);
      const std::string path = StateFilePath();
      {
        // The inner scope closes the stream, so the bytes are in the file before it is read back.
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(rest), std::streamsize(n));
      }
      try {
        unit.setFullState(ReadStateFile(path));
      } catch (const UsageError&) {
        // A file that is no state file: refused with a message, nothing applied.
      }
      std::remove(path.c_str());
      // Runs after a refusal too, when the unit still holds the baseline.
      CheckUnit(unit, "state file");
      break;
    }
    default: {
      au::StateDictionary state;
      static const char* kKeys[] = {"version", "type", "subtype", "manufacturer", "name", "data", "", "Data"};
      // The right side of an assignment is evaluated first, so the value's bytes precede the key's
      // in the input. A repeated key replaces the earlier value, and zero rounds leave the
      // dictionary empty.
      for (int n = in.U8() % 9; n > 0; --n) state[kKeys[in.U8() % 8]] = AnyValue(in);
      unit.setFullState(state);
      CheckUnit(unit, "odd dictionary");
      break;
    }
  }
}

}  // namespace fuzz
