// The parameters and the change hooks every road into the plug-in goes through.

#include "IEditorDelegate.h"

namespace iplug {

IEditorDelegate::IEditorDelegate(int nParams) {
  mParams.reserve(size_t(nParams > 0 ? nParams : 0));
  for (int i = 0; i < nParams; ++i) mParams.push_back(std::make_unique<IParam>());
}

IEditorDelegate::~IEditorDelegate() = default;

IParam* IEditorDelegate::GetParam(int paramIdx) const {
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[size_t(paramIdx)].get() : nullptr;
}

// The source and the offset are not used by the plug-in.
void IEditorDelegate::OnParamChange(int paramIdx, EParamSource, int) { OnParamChange(paramIdx); }

void IEditorDelegate::OnParamReset(EParamSource source) {
  for (int i = 0; i < NParams(); ++i) {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

void IEditorDelegate::OnRestoreState() {
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueFromDelegate(i, mParams[size_t(i)]->GetNormalized(), true);
}

void IEditorDelegate::OnUIOpen() { OnRestoreState(); }

}  // namespace iplug
