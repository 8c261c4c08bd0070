#include "product/editor/OrlamoPluginHeaderLookAndFeel.h"
