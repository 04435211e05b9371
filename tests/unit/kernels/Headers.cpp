// Every kernel header compiles and links with the standard library alone.
#include "engine/Conversions.h"
#include "engine/Filter.h"
#include "engine/GlitchSlicer.h"
#include "engine/Lfo.h"
#include "engine/ModulationStages.h"
#include "engine/relaxed.h"
