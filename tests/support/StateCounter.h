#pragma once

#include "framework/core/PresetStateManager.h"

namespace quorin::test
{
/** Counts the state-changed call-backs of the managers it listens to. */
struct StateCounter : PresetStateManager::Listener
{
    void stateChanged(PresetStateManager*) override { ++count; }
    int count = 0;
};
} // namespace quorin::test
