#pragma once

#include "product/editor/OrlamoLookAndFeel.h"

/** The delay's toggles, tabs and icon buttons in a fixed dark or light variant. */
class OrlamoTogglesLookAndFeel : public OrlamoLookAndFeel
{
public:
    explicit OrlamoTogglesLookAndFeel(bool dark);
};
