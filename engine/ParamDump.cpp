// PLACEHOLDER (core)
#include "../ZazuzodOrived.h"
void ZazuzodOrived::save_param_to_file() {}
