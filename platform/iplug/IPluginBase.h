#pragma once
// Parameters, preset slots and the parameter-value state record.

#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

#include "../igraphics/IGEditorDelegate.h"
#include "IPlugStructs.h"
#include "IPlugUtilities.h"

namespace iplug {

class IPluginBase : public igraphics::IGEditorDelegate {
 public:
  IPluginBase(const Config& config);
  ~IPluginBase() override;

  const Config& GetConfig() const { return mConfig; }

  // The parameter-value record: 51 little-endian doubles in index order.
  bool SerializeParams(IByteChunk& chunk) const;
  int UnserializeParams(const IByteChunk& chunk, int startPos);
  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) {
    return UnserializeParams(chunk, startPos);
  }

  // Fills the next free preset slot from (index, value) pairs; unnamed slots take their current value.
  void MakePresetFromNamedParams(const char* name, int nParamsNamed, std::initializer_list<NamedParam> pairs);
  bool RestorePreset(int idx);
  virtual void OnPresetsModified() {}

  int NPresets() const { return int(mPresets.size()); }
  const IPreset* GetPreset(int idx) const;  // nullptr outside the slots
  const char* GetPresetName(int idx) const;
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx.load(std::memory_order_relaxed); }

 private:
  Config mConfig;
  std::vector<IPreset> mPresets;
  std::atomic<int> mCurrentPresetIdx{0};
};

}  // namespace iplug
