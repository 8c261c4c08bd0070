#pragma once

// A fixture of the folder-order check: core must not include the processor base.
#include "framework/processor/PluginProcessor.h"
