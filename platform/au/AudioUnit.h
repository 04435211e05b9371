#pragma once
// The audio unit as a host sees it: component, busses, parameter tree, factory presets,
// current preset, full state, render and view.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "../iplug/IPlugAUv3.h"

namespace au {

struct ComponentDescription {
  uint32_t componentType;
  uint32_t componentSubType;
  uint32_t componentManufacturer;
};

enum class ParameterUnit { kGeneric, kBoolean };

enum ParameterFlags : uint32_t {
  kParameterFlagIsReadable = 1u << 0,
  kParameterFlagIsWritable = 1u << 1,
  kParameterFlagIsHighResolution = 1u << 2,
  kParameterFlagValuesHaveStrings = 1u << 3,
  kParameterFlagNonRealTime = 1u << 4,
  kParameterFlagMeta = 1u << 5,
};

class ParameterTree;

// One entry of the parameter tree.
class Parameter {
 public:
  uint64_t address = 0;
  std::string identifier;
  std::string name;
  float minValue = 0.f;
  float maxValue = 1.f;
  ParameterUnit unit = ParameterUnit::kGeneric;
  uint32_t flags = 0;
  std::vector<std::string> valueStrings;

  float value() const;         // through the tree's value provider
  void setValue(float value);  // through the tree's value observer, on the calling thread
  std::string stringFromValue(const float* value) const;  // null: the current value
  float valueFromString(const std::string& text) const;

  ParameterTree* tree = nullptr;
};

// A flat tree of parameters and its four implementor callbacks.
class ParameterTree {
 public:
  std::vector<std::unique_ptr<Parameter>> allParameters;
  Parameter* parameterWithAddress(uint64_t address) const;

  std::function<void(Parameter&, float)> implementorValueObserver;
  std::function<float(const Parameter&)> implementorValueProvider;
  std::function<std::string(const Parameter&, const float*)> implementorStringFromValueCallback;
  std::function<float(const Parameter&, const std::string&)> implementorValueFromStringCallback;
};

// AUAudioUnitPreset. Factory presets have numbers 0 and up; the host's own are negative.
struct Preset {
  int64_t number = 0;
  std::string name;
  bool hasName = true;
};

// The full-state dictionary and its values (a property list's scalar types and byte data).
using StateValue = std::variant<int64_t, double, bool, std::string, std::vector<uint8_t>>;
using StateDictionary = std::map<std::string, StateValue>;

// Render events, musical context and transport state as the host hands them over.
struct RenderEvent {
  enum class Type { kParameter, kParameterRamp };
  Type type = Type::kParameter;
  int64_t eventSampleTime = 0;  // offset within the render call
  uint32_t rampDurationSampleFrames = 0;
  uint64_t parameterAddress = 0;
  float value = 0.f;  // for a ramp: its end value
};
struct MusicalContext {
  double currentTempo = 120.0;
  double timeSignatureNumerator = 4.0;
  int64_t timeSignatureDenominator = 4;
};
struct TransportState {
  bool moving = true;
  double currentSamplePosition = 0.0;
};

enum RenderStatus : int {
  kNoErr = 0,
  kErrUninitialized = -10867,
  kErrTooManyFramesToProcess = -10874,
};

struct Size {
  double width;
  double height;
};

class AudioUnit final : private iplug::IPlugAUv3::Host {
 public:
  // Makes one plug-in instance; the product passes its own (iplug::MakePlug).
  using PlugFactory = iplug::IPlugAUv3* (*)(const iplug::InstanceInfo& info);

  // Creates the plug-in through makePlug, the busses, the parameter tree and the factory
  // presets, then queues on the main queue the start of the idle timer and the recall of
  // preset 0.
  static std::unique_ptr<AudioUnit> Create(PlugFactory makePlug);
  ~AudioUnit() override;

  ComponentDescription componentDescription() const;
  std::string componentName() const;  // plug-in name
  std::string manufacturerName() const;
  uint32_t componentVersion() const;
  int inputChannelCount() const { return 2; }
  int outputChannelCount() const { return 2; }
  double latency() const { return 0.0; }
  bool hasMIDIInput() const { return false; }
  bool hasMIDIOutput() const { return false; }

  ParameterTree& parameterTree() { return mTree; }
  const ParameterTree& parameterTree() const { return mTree; }

  const std::vector<Preset>& factoryPresets() const { return mFactoryPresets; }
  Preset currentPreset() const;
  // Queued on the main queue; null logs "nil passed to setCurrentPreset!" to stderr.
  void setCurrentPreset(const Preset* preset);

  StateDictionary fullState() const;
  void setFullState(const StateDictionary& state);

  // Render resources and the render call (the render thread).
  bool allocateRenderResources(double sampleRate, uint32_t maximumFramesToRender, std::string* error);
  void deallocateRenderResources();
  bool renderResourcesAllocated() const { return mRenderResourcesAllocated; }
  uint32_t maximumFramesToRender() const { return mMaxFrames; }
  double sampleRate() const;
  int render(uint32_t frameCount, const float* const* inputs, float* const* outputs,
             const RenderEvent* events, size_t eventCount, const MusicalContext* musicalContext,
             const TransportState* transportState) noexcept;

  // The view controller's preferred content size: the configuration's editor size.
  Size preferredViewSize() const;

  iplug::IPlugAUv3& plug() { return *mPlug; }
  const iplug::IPlugAUv3& plug() const { return *mPlug; }

 private:
  AudioUnit();
  void SetParameterTreeValue(int paramIdx, float value) override;

  // Publishes one tree parameter per slot with the four callbacks.
  void PublishParameters();
  // The recall steps that setCurrentPreset queues (main thread).
  void RecallPreset(const Preset& preset);
  // Runs f on the main queue, or nothing if this unit is gone by then.
  void QueueOnMain(std::function<void(AudioUnit&)> f);

  std::unique_ptr<iplug::IPlugAUv3> mPlug;
  ParameterTree mTree;
  std::vector<Preset> mFactoryPresets;
  mutable std::mutex mCurrentPresetMutex;  // host threads and the main thread
  Preset mCurrentPreset;
  bool mRenderResourcesAllocated = false;
  uint32_t mMaxFrames = 0;
  // Shared with the tasks queued on the main queue: the destructor clears `alive` under the
  // mutex, so a task either runs to its end before the unit goes, or does nothing.
  struct LifeToken {
    std::mutex mutex;
    bool alive = true;
  };
  std::shared_ptr<LifeToken> mAlive = std::make_shared<LifeToken>();
};

}  // namespace au
