// The audio unit as a host sees it: component, parameter tree and its callbacks, factory
// presets and the current preset, and the full-state dictionary.

#include "AudioUnit.h"

#include <algorithm>
#include <cstdio>

#include "../iplug/MainQueue.h"

namespace au {

// ---- Tree parameters: every access goes through the tree's implementor callbacks ----

float Parameter::value() const {
  // A parameter holds no value itself. Without a tree or provider it reads 0, even where minValue
  // is above 0.
  return tree && tree->implementorValueProvider ? tree->implementorValueProvider(*this) : 0.f;
}

void Parameter::setValue(float v) {
  // Nothing is stored here: the observer alone carries the value on, and without one the call has
  // no effect.
  if (tree && tree->implementorValueObserver) tree->implementorValueObserver(*this, v);
}

std::string Parameter::stringFromValue(const float* v) const {
  return tree && tree->implementorStringFromValueCallback ? tree->implementorStringFromValueCallback(*this, v)
                                                          : "";
}

float Parameter::valueFromString(const std::string& text) const {
  return tree && tree->implementorValueFromStringCallback
             ? tree->implementorValueFromStringCallback(*this, text)
             : 0.f;
}

Parameter* ParameterTree::parameterWithAddress(uint64_t address) const {
  // Each slot's address is its index.
  if (address < allParameters.size() && allParameters[address]->address == address)
    return allParameters[address].get();
  // Reached when the slot at that index holds another address, or the address is past the end; an
  // unknown address costs a full search and gives null.
  for (const auto& p : allParameters)
    if (p->address == address) return p.get();
  return nullptr;
}

// ---- The audio unit ----

AudioUnit::AudioUnit() = default;

AudioUnit::~AudioUnit() {
  {
    // Waits for a queued task that is running, since QueueOnMain holds this mutex around it. The
    // unit must therefore not be destroyed from inside one of its own tasks.
    std::lock_guard<std::mutex> lock(mAlive->mutex);
    mAlive->alive = false;
  }
  // Only after alive is cleared: a queued CreateTimer can then no longer start the timer again
  // behind this stop. mPlug is empty until Create has filled it.
  if (mPlug) mPlug->StopTimer();
}

std::unique_ptr<AudioUnit> AudioUnit::Create(PlugFactory makePlug) {
  std::unique_ptr<AudioUnit> unit(new AudioUnit());
  unit->mPlug.reset(makePlug(iplug::InstanceInfo{}));
  unit->mPlug->SetHost(unit.get());
  unit->PublishParameters();
  for (int i = 0; i < unit->mPlug->NPresets(); ++i)
    unit->mFactoryPresets.push_back({i, unit->mPlug->GetPresetName(i), true});
  // Set at once, so that currentPreset() has an answer before the recall queued below has run.
  if (!unit->mFactoryPresets.empty()) unit->mCurrentPreset = unit->mFactoryPresets.front();
  unit->QueueOnMain([](AudioUnit& u) { u.mPlug->CreateTimer(); });
  if (!unit->mFactoryPresets.empty()) unit->setCurrentPreset(&unit->mFactoryPresets.front());
  return unit;
}

// The callbacks keep a bare pointer to the plug-in, and each parameter one to mTree. Both hold
// because the unit owns them and declares mTree after mPlug, so the tree is destroyed first.
void AudioUnit::PublishParameters() {
  iplug::IPlugAUv3* plug = mPlug.get();
  for (int i = 0; i < plug->NParams(); ++i) {
    const iplug::IParam& ip = *plug->GetParam(i);
    const bool isSwitch = ip.Type() == iplug::IParam::kTypeBool;
    auto p = std::make_unique<Parameter>();
    p->address = uint64_t(i);
    p->identifier = std::to_string(i);
    p->name = ip.GetName();
    p->minValue = float(ip.GetMin());
    p->maxValue = float(ip.GetMax());
    p->unit = isSwitch ? ParameterUnit::kBoolean : ParameterUnit::kGeneric;
    p->flags = kParameterFlagIsReadable | kParameterFlagIsWritable | kParameterFlagIsHighResolution |
               (isSwitch ? kParameterFlagValuesHaveStrings : 0u);
    if (isSwitch)
      for (int t = 0; t < ip.NDisplayTexts(); ++t) p->valueStrings.emplace_back(ip.GetDisplayTextAtIdx(t));
    p->tree = &mTree;
    mTree.allParameters.push_back(std::move(p));
  }
  mTree.implementorValueObserver = [plug](Parameter& p, float v) {
    plug->SetParameterFromValueObserver(p.address, v);
  };
  mTree.implementorValueProvider = [plug](const Parameter& p) { return plug->GetParameter(p.address); };
  mTree.implementorStringFromValueCallback = [plug](const Parameter& p, const float* v) -> std::string {
    // Compared as 64 bits before the cast: address 4294967296 would otherwise shrink to 0 and pick
    // the first parameter.
    const iplug::IParam* ip =
        p.address < uint64_t(plug->NParams()) ? plug->GetParam(int(p.address)) : nullptr;
    if (!ip) return "";
    return ip->GetDisplay(v ? double(*v) : ip->Value());
  };
  mTree.implementorValueFromStringCallback = [plug](const Parameter& p, const std::string& text) {
    const iplug::IParam* ip =
        p.address < uint64_t(plug->NParams()) ? plug->GetParam(int(p.address)) : nullptr;
    return ip ? float(ip->StringToValue(text.c_str())) : 0.f;
  };
}

void AudioUnit::QueueOnMain(std::function<void(AudioUnit&)> f) {
  // The task shares the token, so mutex and flag outlive the unit; self is used only once alive
  // has been seen true under the lock.
  std::shared_ptr<LifeToken> life = mAlive;
  AudioUnit* self = this;
  iplug::MainQueue::Get().Dispatch([life, self, f = std::move(f)] {
    std::lock_guard<std::mutex> lock(life->mutex);
    if (life->alive) f(*self);
  });
}

ComponentDescription AudioUnit::componentDescription() const {
  const iplug::Config& c = mPlug->GetConfig();
  // An effect without MIDI input; the plug-in's configuration asks for nothing else.
  return {iplug::FourCC("aufx"), c.uniqueID, c.mfrID};
}

std::string AudioUnit::componentName() const { return mPlug->GetConfig().pluginName; }
std::string AudioUnit::manufacturerName() const { return mPlug->GetConfig().mfrName; }
uint32_t AudioUnit::componentVersion() const { return uint32_t(mPlug->GetConfig().vendorVersion); }

Preset AudioUnit::currentPreset() const {
  std::lock_guard<std::mutex> lock(mCurrentPresetMutex);
  // For a factory preset the plug-in's own index wins: if 0 was stored and the plug-in has moved
  // to 2, entry 2 is returned. An index outside the list falls back to the stored preset, and a
  // host preset is returned as stored.
  if (mCurrentPreset.number >= 0) {
    const int idx = mPlug->GetCurrentPresetIdx();
    if (idx >= 0 && size_t(idx) < mFactoryPresets.size()) return mFactoryPresets[size_t(idx)];
  }
  return mCurrentPreset;
}

void AudioUnit::setCurrentPreset(const Preset* preset) {
  if (!preset) {
    std::fputs("nil passed to setCurrentPreset!\n", stderr);
    return;
  }
  // The preset is copied into the task, because the caller's pointer need not last until the main
  // queue runs it.
  QueueOnMain([chosen = *preset](AudioUnit& u) { u.RecallPreset(chosen); });
}

void AudioUnit::RecallPreset(const Preset& preset) {
  if (preset.number < 0) {
    // One of the host's own presets: it becomes current, nothing is recalled.
    if (preset.hasName) {
      std::lock_guard<std::mutex> lock(mCurrentPresetMutex);
      mCurrentPreset = preset;
    }
    return;
  }
  // The number is looked up in the unit's own list, so an unknown one changes nothing and the name
  // kept is the list's, not the caller's.
  auto entry = std::find_if(mFactoryPresets.begin(), mFactoryPresets.end(),
                            [&](const Preset& p) { return p.number == preset.number; });
  if (entry == mFactoryPresets.end()) return;
  mPlug->RestorePreset(int(entry->number));
  {
    // Held for the assignment only; the loop below calls into the plug-in through the observer
    // without this lock.
    std::lock_guard<std::mutex> lock(mCurrentPresetMutex);
    mCurrentPreset = *entry;
  }
  // The host's tree takes every value; each setting comes back through the observer.
  for (int i = 0; i < mPlug->NParams(); ++i)
    if (Parameter* p = mTree.parameterWithAddress(uint64_t(i)))
      p->setValue(float(mPlug->GetParam(i)->Value()));
}

StateDictionary AudioUnit::fullState() const {
  const iplug::Config& c = mPlug->GetConfig();
  iplug::IByteChunk chunk;
  mPlug->SerializeState(chunk);
  StateDictionary state;
  // The 32-bit fields are stored signed: a code with its top bit set, such as 0x80000000, appears
  // as -2147483648.
  state["version"] = int64_t(int32_t(c.vendorVersion));
  state["type"] = int64_t(int32_t(componentDescription().componentType));
  state["subtype"] = int64_t(int32_t(c.uniqueID));
  state["manufacturer"] = int64_t(int32_t(c.mfrID));
  // The plug-in's current preset names the state, even while one of the host's own presets is
  // current.
  state["name"] = std::string(mPlug->GetPresetName(mPlug->GetCurrentPresetIdx()));
  state["data"] = std::vector<uint8_t>(chunk.GetData(), chunk.GetData() + chunk.Size());
  return state;
}

void AudioUnit::setFullState(const StateDictionary& state) {
  iplug::IByteChunk chunk;
  // Only "data" is read; version, type, subtype and manufacturer are not compared with this
  // unit's.
  auto it = state.find("data");
  // "data" that is not byte data reads as no data at all.
  if (it != state.end())
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&it->second)) {
      // Bytes after the record are never read; they need not be copied either.
      const size_t record = size_t(mPlug->NParams()) * sizeof(double);
      // With 3 parameters the record is 24 bytes: 1000 bytes are cut to 24, while 10 are passed on
      // as 10. The minimum is taken before the cast to int, so a huge size is not narrowed.
      chunk.PutBytes(bytes->data(), int(std::min(bytes->size(), record)));
    }
  // Also called with an empty chunk, when the state held no usable data.
  mPlug->UnserializeState(chunk, 0);
}

Size AudioUnit::preferredViewSize() const {
  const iplug::Config& c = mPlug->GetConfig();
  return {double(c.plugWidth), double(c.plugHeight)};
}

void AudioUnit::SetParameterTreeValue(int paramIdx, float value) {
  // Tested before the cast, which would turn -1 into 18446744073709551615. Other values go through
  // setValue and so come back to the plug-in through the observer.
  if (paramIdx < 0) return;
  if (Parameter* p = mTree.parameterWithAddress(uint64_t(paramIdx))) p->setValue(value);
}

}  // namespace au
