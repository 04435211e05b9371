// libFuzzer entry: the state-file road from the bytes on.
#include "FuzzMain.h"
ZAZUZOD_FUZZ_TARGET(fuzz::StateFile)
