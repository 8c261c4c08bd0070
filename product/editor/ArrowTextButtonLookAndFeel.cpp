#include "product/editor/ArrowTextButtonLookAndFeel.h"
