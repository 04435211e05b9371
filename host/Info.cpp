// PLACEHOLDER (core)
#include "Commands.h"
int RunInfo(int, char**) { return 0; }
