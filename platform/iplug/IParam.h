/*
 * Holds one range, step, default and set of texts, and converts between real values and their 0 to
 * 1 form. An Init call comes first: it fills the plain fields and stores the default through Set.
 * From then on every write passes Constrain and lands in one atomic, which threads can read and
 * write without a lock. The other fields have no such protection, so they must be in place before
 * other threads use the object.
 */
#pragma once
// One parameter slot: definition, display rules and its atomic real value.

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace iplug {

class IParam {
 public:
  enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeEnum, kTypeDouble };
  enum EParamUnit { kUnitCustom };
  enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 0x1, kFlagStepped = 0x2 };
  struct ShapeLinear {};
  using DisplayFunc = std::function<void(double, std::string&)>;

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "",
                  const ShapeLinear& shape = ShapeLinear{}, EParamUnit unit = kUnitCustom,
                  DisplayFunc displayFunc = nullptr);
  // Sets the type before running InitDouble, which picks kTypeDouble only while the type is still
  // kTypeNone, then adds offText for 0 and onText for 1.
  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0,
                const char* group = "", const char* offText = "off", const char* onText = "on");

  // Real (not normalised) value, one atomic load.
  double Value() const noexcept { return mValue.load(std::memory_order_relaxed); }
  // Stores v after stepping (stepped parameters only) and clamping; NaN stores the default.
  void Set(double v) noexcept { mValue.store(Constrain(v), std::memory_order_relaxed); }
  // Rounds to a multiple of mStep counted from zero, then clamps, so the range has the last word:
  // with step 1 and range 0 to 1, 0.5 and 3 both become 1.
  double Constrain(double v) const noexcept;

  double ToNormalized(double nonNormalized) const noexcept;
  // Does not clamp; SetNormalized leaves that to Set. With a range of -10 to 10, 0.75 gives -10 +
  // 0.75 * 20 = 5.
  double FromNormalized(double normalized) const noexcept;
  double GetNormalized() const noexcept { return ToNormalized(Value()); }
  void SetNormalized(double normalized) noexcept { Set(FromNormalized(normalized)); }

  // The host's text of a value, and the value of a text.
  std::string GetDisplay(double value) const;
  double StringToValue(const char* text) const;

  // Appends without checking for duplicates; lookups return the first match. Pointers from
  // GetDisplayText point into this list, so a later call can invalidate them.
  void SetDisplayText(double value, const char* text);
  int NDisplayTexts() const { return int(mDisplayTexts.size()); }
  const char* GetDisplayText(double value) const;  // nullptr when none matches exactly
  const char* GetDisplayTextAtIdx(int idx, double* value = nullptr) const;  // in the order added
  bool MapDisplayText(const char* text, double* value) const;

  EParamType Type() const { return mType; }
  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetStep() const { return mStep; }
  double GetDefault() const { return mDefault; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }
  int GetFlags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  EParamUnit Unit() const { return mUnit; }

 private:
  EParamType mType = kTypeNone;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mFlags = 0;
  int mDisplayPrecision = 0;
  EParamUnit mUnit = kUnitCustom;
  DisplayFunc mDisplayFunction;
  std::vector<std::pair<double, std::string>> mDisplayTexts;
  std::atomic<double> mValue{0.0};
};

}  // namespace iplug
