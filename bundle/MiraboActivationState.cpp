#include "bundle/MiraboActivationState.h"

bool MiraboInterceptionsInstalled = false;
std::shared_ptr<MiraboMouseActions> MiraboMouseHandler;
tk::EventPtr FlickwellRealEvent;
std::int32_t MiraboIndex;
tk::Point MiraboGestureStartPoint;
std::int32_t MiraboTargetWindowNum = 0;
tk::Id (*MiraboShortcutsReceiver)() = nullptr;
