#pragma once
// The editor-facing side of the framework: the parameters, the change hooks and the
// values sent to an editor.

#include <memory>
#include <vector>

#include "IParam.h"
#include "IPlugStructs.h"

namespace iplug {

class IEditorDelegate {
 public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  IParam* GetParam(int paramIdx) const;  // nullptr outside 0 .. NParams() - 1
  int NParams() const { return int(mParams.size()); }

  // The plug-in's hook; the framework's version does nothing.
  virtual void OnParamChange(int paramIdx) { (void)paramIdx; }
  // Every change arrives here first and is forwarded with the index alone.
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  virtual void OnParamChangeUI(int paramIdx, EParamSource source = kUnknown) {
    (void)paramIdx;
    (void)source;
  }
  // Hook pass after a preset recall or state restore: every index in ascending order.
  virtual void OnParamReset(EParamSource source);
  // Sends every parameter's normalised value to the editor's controls.
  virtual void OnRestoreState();
  // The editor layer overrides this to reach its controls.
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
    (void)paramIdx;
    (void)value;
    (void)normalized;
  }
  virtual void OnUIOpen();
  virtual void OnUIClose() {}

 private:
  std::vector<std::unique_ptr<IParam>> mParams;
};

}  // namespace iplug
