// PLACEHOLDER (core): minimal bodies so the tree links.
#include "IEditorDelegate.h"
namespace iplug {
IEditorDelegate::IEditorDelegate(int nParams) {
  for (int i = 0; i < nParams; ++i) mParams.push_back(std::make_unique<IParam>());
}
IEditorDelegate::~IEditorDelegate() = default;
IParam* IEditorDelegate::GetParam(int i) const { return i >= 0 && i < NParams() ? mParams[size_t(i)].get() : nullptr; }
void IEditorDelegate::OnParamChange(int paramIdx, EParamSource, int) { OnParamChange(paramIdx); }
void IEditorDelegate::OnParamReset(EParamSource source) {
  for (int i = 0; i < NParams(); ++i) { OnParamChange(i, source, -1); OnParamChangeUI(i, source); }
}
void IEditorDelegate::OnRestoreState() {
  for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}
void IEditorDelegate::OnUIOpen() {
  for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}
}  // namespace iplug
