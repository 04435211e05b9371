// libFuzzer entry: state restore.
#include "FuzzMain.h"
ZAZUZOD_FUZZ_TARGET(fuzz::StateRestore)
