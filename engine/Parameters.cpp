// The parameter definitions CreateParams makes from the parameter table.

#include "../ZazuzodOrived.h"

void ZazuzodOrived::CreateParams() {
  for (const ParameterProperty& p : DefinedParameters()) {
    double step = 0.0;
    switch (KindOf(p.paramIdx)) {
      case ParamKind::kContinuous:
        step = 0.01;
        break;
      // Stepped positions stay continuous parameters; the hook quantises them.
      case ParamKind::kThreePosition:
        step = 1.0;
        break;
      case ParamKind::kSevenPosition:
        step = 1.0 / 6.0;
        break;
      case ParamKind::kSwitch:
        GetParam(p.paramIdx)->InitBool(p.name, p.defaultValue != 0.0, "", 0, "", "off", "on");
        continue;
      case ParamKind::kUndefined:
        continue;
    }
    GetParam(p.paramIdx)
        ->InitDouble(p.name, p.defaultValue, p.minValue, p.maxValue, step, "", 0, "",
                     iplug::IParam::ShapeLinear(), iplug::IParam::kUnitCustom, nullptr);
  }
}
