#pragma once

// The binding's SDK version: major and minor in the upper half, the revision in the lower half.
#define AAX_SDK_VERSION (0x0000020300C96BF5ull)
#define AAX_SDK_CURRENT_REVISION (AAX_SDK_VERSION & 0xFFFFFFFFull)

// Revisions of earlier releases that plug-in code tests against.
#define AAX_SDK_2p3p0_REVISION (13172011ull)
#define AAX_SDK_2p3p1_REVISION (13200373ull)
