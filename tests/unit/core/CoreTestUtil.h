#pragma once
// The core helpers under their former names, for the command tests that still use them.

#include "CoreTestSupport.h"

namespace coretest {

using testsupport::Bits;
using testsupport::NewUnit;
using testsupport::ReadFile;
using testsupport::Recall;
using ScratchDir = testsupport::ScratchWorkDir;
inline au::Parameter& TreeParam(au::AudioUnit& unit, int idx) { return testsupport::Param(unit, idx); }

}  // namespace coretest
