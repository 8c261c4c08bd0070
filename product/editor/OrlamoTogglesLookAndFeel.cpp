#include "product/editor/OrlamoTogglesLookAndFeel.h"

OrlamoTogglesLookAndFeel::OrlamoTogglesLookAndFeel(bool dark)
{
    setThemeColours(!dark);
}
