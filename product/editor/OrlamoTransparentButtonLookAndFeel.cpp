#include "product/editor/OrlamoTransparentButtonLookAndFeel.h"
