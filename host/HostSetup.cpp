// PLACEHOLDER (core)
#include "HostSetup.h"
bool ParseSetupOption(int, char**, int&, SetupOptions&) { return false; }
std::unique_ptr<au::AudioUnit> CreateInstance() { auto u = au::AudioUnit::Create(); iplug::MainQueue::Get().RunPending(); return u; }
void ApplySetupOptions(au::AudioUnit&, const SetupOptions&) {}
int ResolveParameter(const au::AudioUnit&, const std::string&) { return 0; }
double ParseValue(const std::string&) { return 0; }
au::StateDictionary ReadStateFile(const std::string&) { return {}; }
void WriteStateFile(const std::string&, const au::StateDictionary&) {}
