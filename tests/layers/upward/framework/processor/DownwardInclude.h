#pragma once

// A fixture of the folder-order check: the processor may include core.
#include "framework/core/Param.h"
