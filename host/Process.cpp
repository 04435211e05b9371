// PLACEHOLDER (signal chain)
#include "Commands.h"
int RunProcess(int, char**) { return 0; }
int RunDemo(int, char**) { return 0; }
