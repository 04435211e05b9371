// PLACEHOLDER (core)
#include "../ZazuzodOrived.h"
void ZazuzodOrived::OnParamChange(int) {}
