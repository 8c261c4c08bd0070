#pragma once

#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"

/** The delay's drawing style; holds the colours of its light or dark theme. */
class OrlamoLookAndFeel : public quorin::QuorinFlatLookAndFeel
{
public:
    OrlamoLookAndFeel();

    /** Writes the whole theme colour table into this look-and-feel; repaints nothing. */
    void setThemeColours(bool light);
};
