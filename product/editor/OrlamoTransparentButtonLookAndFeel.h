#pragma once

#include "product/editor/OrlamoLookAndFeel.h"

/** Item buttons of the synced-time lists, drawn as plain text. */
class OrlamoTransparentButtonLookAndFeel : public OrlamoLookAndFeel
{
public:
    OrlamoTransparentButtonLookAndFeel() = default;
};
