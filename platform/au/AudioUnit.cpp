// PLACEHOLDER (core)
#include "AudioUnit.h"
namespace au {
float Parameter::value() const { return tree->implementorValueProvider(*this); }
void Parameter::setValue(float v) { tree->implementorValueObserver(*this, v); }
std::string Parameter::stringFromValue(const float* v) const { return tree->implementorStringFromValueCallback(*this, v); }
float Parameter::valueFromString(const std::string& s) const { return tree->implementorValueFromStringCallback(*this, s); }
Parameter* ParameterTree::parameterWithAddress(uint64_t a) const { return a < allParameters.size() ? allParameters[a].get() : nullptr; }
AudioUnit::AudioUnit() = default;
AudioUnit::~AudioUnit() = default;
std::unique_ptr<AudioUnit> AudioUnit::Create() {
  std::unique_ptr<AudioUnit> unit(new AudioUnit());
  unit->mPlug.reset(iplug::MakePlug({}));
  unit->mPlug->SetHost(unit.get());
  return unit;
}
ComponentDescription AudioUnit::componentDescription() const { return {iplug::FourCC("aufx"), mPlug->GetConfig().uniqueID, mPlug->GetConfig().mfrID}; }
std::string AudioUnit::componentName() const { return mPlug->GetConfig().pluginName; }
std::string AudioUnit::manufacturerName() const { return mPlug->GetConfig().mfrName; }
uint32_t AudioUnit::componentVersion() const { return uint32_t(mPlug->GetConfig().vendorVersion); }
Preset AudioUnit::currentPreset() const { return mCurrentPreset; }
void AudioUnit::setCurrentPreset(const Preset*) {}
StateDictionary AudioUnit::fullState() const { return {}; }
void AudioUnit::setFullState(const StateDictionary&) {}
Size AudioUnit::preferredViewSize() const { return {600, 600}; }
void AudioUnit::SetParameterTreeValue(int, float) {}
}  // namespace au
