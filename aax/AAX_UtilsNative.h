#pragma once

// Helpers of native algorithms: nothing beyond the basic types is needed here.
#include "AAX.h"
