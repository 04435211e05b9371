// PLACEHOLDER (core)
#include "../ZazuzodOrived.h"
const ParameterProperty parameterProperties[kNumParams] = {{kNumParams, "", 0, 0, 0, 0, 0}};
void ZazuzodOrived::CreateParams() {}
