#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

// Registration behind ACFRegisterPlugin: builds the description collection on the host object,
// lets the plug-in describe itself and hands the host its plug-in definition.
AAX_Result AAXRegisterPlugin(IACFUnknown* pUnkHost, IACFUnknown** ppPluginDefinition);
