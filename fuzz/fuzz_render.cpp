// libFuzzer entry: rendering.
#include "FuzzMain.h"
ZAZUZOD_FUZZ_TARGET(fuzz::Render)
