// The parameter-value record (the saved state and every preset's content) and the
// preset slots.

#include "IPluginBase.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/Conversions.h"

namespace iplug {

// The record is little-endian by definition; the chunk stores the machine's order.
static_assert(std::endian::native == std::endian::little, "the state record needs a little-endian machine");

namespace {
// A value no preset names: the slot keeps the parameter's current value instead.
constexpr double kUnnamedMarker = 9.999e-8;

// What a value passed as a double becomes when it is read as an int: truncated, saturating.
int ReadAsInt(double v) { return engine::TruncToInt32(v); }
}  // namespace

IPluginBase::IPluginBase(const Config& config)
    : igraphics::IGEditorDelegate(config.nParams),
      mConfig(config),
      mPresets(size_t(config.nPresets > 0 ? config.nPresets : 0)) {}

IPluginBase::~IPluginBase() = default;

bool IPluginBase::SerializeParams(IByteChunk& chunk) const {
  for (int i = 0; i < NParams(); ++i) {
    const double v = GetParam(i)->Value();
    chunk.Put(&v);
  }
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos) {
  int pos = startPos;
  if (pos >= 0) {
    for (int i = 0; i < NParams(); ++i) {
      double v = 0.0;
      pos = chunk.Get(&v, pos);
      if (pos < 0) v = 0.0;
      GetParam(i)->Set(v);
      if (pos < 0) break;  // a short record leaves the later slots as they are
    }
  }
  OnParamReset(kPresetRecall);
  return pos;
}

void IPluginBase::MakePresetFromNamedParams(const char* name, int nParamsNamed,
                                            std::initializer_list<NamedParam> pairs) {
  IPreset* slot = nullptr;
  for (IPreset& p : mPresets)
    if (!p.mInitialized) {
      slot = &p;
      break;
    }
  if (!slot) return;
  slot->mInitialized = true;
  std::strncpy(slot->mName, name ? name : "", sizeof slot->mName - 1);
  slot->mName[sizeof slot->mName - 1] = '\0';

  std::vector<double> values(size_t(NParams()), kUnnamedMarker);
  int taken = 0;
  for (const NamedParam& pair : pairs) {
    if (taken++ >= nParamsNamed) break;
    const IParam* param = GetParam(pair.mIdx);
    if (!param) continue;
    // On/off, integer and enumeration parameters take an int, all others a double.
    const IParam::EParamType type = param->Type();
    const bool wantsInt = type == IParam::kTypeBool || type == IParam::kTypeInt || type == IParam::kTypeEnum;
    if (wantsInt)
      values[size_t(pair.mIdx)] = double(pair.mIsInt ? pair.mIntValue : ReadAsInt(pair.mDoubleValue));
    else
      values[size_t(pair.mIdx)] = pair.mIsInt ? double(pair.mIntValue) : pair.mDoubleValue;
  }
  for (int i = 0; i < NParams(); ++i) {
    double& v = values[size_t(i)];
    if (v == kUnnamedMarker) v = GetParam(i)->Value();
    slot->mChunk.Put(&v);
  }
}

bool IPluginBase::RestorePreset(int idx) {
  if (idx < 0 || idx >= NPresets()) return false;
  if (UnserializeState(mPresets[size_t(idx)].mChunk, 0) <= 0) return false;
  mCurrentPresetIdx.store(idx, std::memory_order_relaxed);
  OnPresetsModified();
  OnRestoreState();
  return true;
}

const IPreset* IPluginBase::GetPreset(int idx) const {
  return idx >= 0 && idx < NPresets() ? &mPresets[size_t(idx)] : nullptr;
}

const char* IPluginBase::GetPresetName(int idx) const {
  const IPreset* p = GetPreset(idx);
  return p ? p->mName : "";
}

}  // namespace iplug
