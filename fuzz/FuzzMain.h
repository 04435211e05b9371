#pragma once
// The libFuzzer entry point. Every preset recall and state restore writes the parameter
// dump into the current directory: fuzz/run.sh runs the fuzzers in a scratch folder.

#include "FuzzTargets.h"

#define ZAZUZOD_FUZZ_TARGET(body)                                           \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    body(data, size);                                                       \
    return 0;                                                               \
  }
