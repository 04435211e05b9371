// Parameter definition, stepping and clamping, and the texts the host shows.
// Texts never depend on the process's locale: numbers are formatted with std::to_chars and
// read with strtod_l in the C locale, both always with '.'.

#include "IParam.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace iplug {

namespace {

// strtod as in the C locale, whatever locale the host process runs in.
double ReadNumber(const char* text) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(text, nullptr, c);
}

// The smallest count of decimals (0 to 6) after which the step is a whole number.
int PrecisionOfStep(double step) {
  double scaled = step;
  for (int decimals = 0; decimals < 6; ++decimals) {
    if (std::isfinite(scaled) && scaled == std::floor(scaled)) return decimals;
    scaled = step * std::pow(10.0, decimals + 1);
  }
  return 6;
}

// "-0", "-0.00" and the like print as zero.
void DropSignOfZero(std::string& text) {
  if (text.size() < 2 || text[0] != '-') return;
  if (text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
}

}  // namespace

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const ShapeLinear&, EParamUnit unit,
                        DisplayFunc displayFunc) {
  if (mType == kTypeNone) mType = kTypeDouble;
  mName = name ? name : "";
  mLabel = label ? label : "";
  mGroup = group ? group : "";
  mMin = minVal;
  // A range narrower than one step is widened to one step.
  mMax = minVal + step > maxVal ? minVal + step : maxVal;
  mStep = step;
  mDefault = defaultVal;
  mUnit = unit;
  mFlags = flags;
  mDisplayFunction = std::move(displayFunc);
  mDisplayPrecision = PrecisionOfStep(step);
  Set(defaultVal);
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText) {
  if (mType == kTypeNone) mType = kTypeBool;
  InitDouble(name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group);
  SetDisplayText(0.0, offText);
  SetDisplayText(1.0, onText);
}

double IParam::Constrain(double v) const noexcept {
  // NaN would survive the clamp and poison everything downstream.
  if (std::isnan(v)) v = mDefault;
  if (GetStepped()) v = std::round(v / mStep) * mStep;
  return std::clamp(v, mMin, mMax);
}

double IParam::ToNormalized(double nonNormalized) const noexcept {
  return std::clamp((Constrain(nonNormalized) - mMin) / (mMax - mMin), 0.0, 1.0);
}

double IParam::FromNormalized(double normalized) const noexcept { return mMin + normalized * (mMax - mMin); }

std::string IParam::GetDisplay(double value) const {
  if (const char* text = GetDisplayText(value)) return text;
  if (mDisplayFunction) {
    std::string text;
    mDisplayFunction(value, text);
    return text;
  }
  char buf[512];
  std::to_chars_result r;
  if (mDisplayPrecision == 0)
    r = std::to_chars(buf, buf + sizeof buf, std::round(value), std::chars_format::fixed, 0);
  else
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, mDisplayPrecision);
  std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
  DropSignOfZero(text);
  return text;
}

double IParam::StringToValue(const char* text) const {
  double v = 0.0;
  if (MapDisplayText(text, &v)) return v;
  if (mType == kTypeBool || !text) return 0.0;
  // As strtod reads it: leading blanks, a sign, decimal or hexadecimal digits, inf and nan
  // are taken, what follows the number is ignored, a text that is no number reads as 0 and
  // one beyond the double range as an infinity, so the clamp gives the nearest end.
  v = ReadNumber(text);
  if (std::isnan(v)) return mDefault;
  return std::clamp(v, mMin, mMax);
}

void IParam::SetDisplayText(double value, const char* text) {
  mDisplayTexts.emplace_back(value, text ? text : "");
}

const char* IParam::GetDisplayText(double value) const {
  for (const auto& [v, t] : mDisplayTexts)
    if (v == value) return t.c_str();
  return nullptr;
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* value) const {
  if (idx < 0 || idx >= NDisplayTexts()) return nullptr;
  if (value) *value = mDisplayTexts[size_t(idx)].first;
  return mDisplayTexts[size_t(idx)].second.c_str();
}

bool IParam::MapDisplayText(const char* text, double* value) const {
  if (!text) return false;
  for (const auto& [v, t] : mDisplayTexts)
    if (t == text) {
      *value = v;
      return true;
    }
  return false;
}

}  // namespace iplug
