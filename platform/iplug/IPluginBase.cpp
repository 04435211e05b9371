// PLACEHOLDER (core): minimal bodies so the tree links.
#include "IPluginBase.h"
#include <cstring>
namespace iplug {
IPluginBase::IPluginBase(const Config& config)
    : igraphics::IGEditorDelegate(config.nParams), mConfig(config), mPresets(size_t(config.nPresets)) {}
IPluginBase::~IPluginBase() = default;
bool IPluginBase::SerializeParams(IByteChunk& chunk) const {
  for (int i = 0; i < NParams(); ++i) { double v = GetParam(i)->Value(); chunk.Put(&v); }
  return true;
}
int IPluginBase::UnserializeParams(const IByteChunk& chunk, int pos) {
  for (int i = 0; i < NParams() && pos >= 0; ++i) {
    double v = 0.0; pos = chunk.Get(&v, pos); if (pos < 0) v = 0.0;
    GetParam(i)->Set(v);
  }
  OnParamReset(kPresetRecall);
  return pos;
}
void IPluginBase::MakePresetFromNamedParams(const char* name, int n, std::initializer_list<NamedParam> pairs) {
  for (auto& p : mPresets) {
    if (p.mInitialized) continue;
    p.mInitialized = true; std::strncpy(p.mName, name, 255); p.mName[255] = 0;
    std::vector<double> v(size_t(NParams()), 9.999e-8);
    int k = 0;
    for (auto& np : pairs) { if (k++ >= n) break; v[size_t(np.idx)] = np.isInt ? double(np.intValue) : np.doubleValue; }
    for (int i = 0; i < NParams(); ++i) { if (v[size_t(i)] == 9.999e-8) v[size_t(i)] = GetParam(i)->Value(); p.mChunk.Put(&v[size_t(i)]); }
    return;
  }
}
bool IPluginBase::RestorePreset(int idx) {
  if (idx < 0 || idx >= NPresets()) return false;
  if (UnserializeState(mPresets[size_t(idx)].mChunk, 0) <= 0) return false;
  mCurrentPresetIdx = idx; OnPresetsModified(); OnRestoreState();
  return true;
}
const IPreset* IPluginBase::GetPreset(int idx) const { return idx >= 0 && idx < NPresets() ? &mPresets[size_t(idx)] : nullptr; }
const char* IPluginBase::GetPresetName(int idx) const { auto* p = GetPreset(idx); return p ? p->mName : ""; }
}  // namespace iplug
