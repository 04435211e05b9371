// Main-queue tasks and timers that outlive or follow their audio unit.

#include "../platform/MainQueueFixture.h"
#include "CoreTestSupport.h"

namespace {

using namespace testsupport;

TEST_F(Queue, TasksOfAUnitReleasedBeforeTheyRunDoNothing) {
  auto unit = CreateUnit();
  au::Preset p = unit->factoryPresets()[3];
  unit->setCurrentPreset(&p);
  unit.reset();
  q.RunPending();  // timer start, recall of 0 and of 3: all find the unit gone
  q.Advance(0.1);
}

TEST_F(Queue, TheIdleTimerStartsAfterCreationAndStopsWithTheUnit) {
  auto unit = CreateUnit();
  ZazuzodOrived& plug = Plug(*unit);
  q.RunPending();
  // A host value on its way to the editor; without an editor it goes nowhere, but the
  // tick that delivers it must run.
  Param(*unit, kVolume).setValue(0.7f);
  q.Advance(0.1);
  EXPECT_EQ(plug.volume_value.load(), 0.7f);
  unit.reset();
  q.Advance(0.1);
}

}  // namespace
