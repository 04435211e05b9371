// PLACEHOLDER (core): minimal bodies so the tree links.
#include "IParam.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
namespace iplug {
void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const ShapeLinear&, EParamUnit unit,
                        DisplayFunc displayFunc) {
  if (mType == kTypeNone) mType = kTypeDouble;
  mName = name; mLabel = label; mGroup = group;
  mMin = minVal; mMax = std::max(maxVal, minVal + step); mStep = step; mDefault = defaultVal;
  mUnit = unit; mFlags = flags; mDisplayFunction = displayFunc;
  Set(defaultVal);
}
void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText) {
  if (mType == kTypeNone) mType = kTypeBool;
  InitDouble(name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group);
  SetDisplayText(0.0, offText); SetDisplayText(1.0, onText);
}
double IParam::Constrain(double v) const noexcept {
  if (std::isnan(v)) v = mDefault;
  if (GetStepped()) v = std::round(v / mStep) * mStep;
  return std::clamp(v, mMin, mMax);
}
double IParam::ToNormalized(double v) const noexcept { return std::clamp((v - mMin) / (mMax - mMin), 0.0, 1.0); }
double IParam::FromNormalized(double n) const noexcept { return mMin + n * (mMax - mMin); }
std::string IParam::GetDisplay(double value) const { char b[64]; std::snprintf(b, sizeof b, "%.*f", mDisplayPrecision, value); return b; }
double IParam::StringToValue(const char* text) const { return Constrain(std::strtod(text, nullptr)); }
void IParam::SetDisplayText(double value, const char* text) { mDisplayTexts.emplace_back(value, text); }
const char* IParam::GetDisplayText(double value) const {
  for (auto& [v, t] : mDisplayTexts) if (v == value) return t.c_str();
  return nullptr;
}
bool IParam::MapDisplayText(const char* text, double* value) const {
  for (auto& [v, t] : mDisplayTexts) if (t == text) { *value = v; return true; }
  return false;
}
}  // namespace iplug
