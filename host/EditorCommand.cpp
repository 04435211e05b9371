// PLACEHOLDER (editor)
#include "Commands.h"
int RunEditor(int, char**) { return 0; }
