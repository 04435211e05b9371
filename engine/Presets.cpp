// PLACEHOLDER (core)
#include "../ZazuzodOrived.h"
void ZazuzodOrived::CreatePresets() {}
void ZazuzodOrived::MakePresetug(char*, prog*) {}
