#pragma once

#include "framework/lookandfeel/NumberSliderLookAndFeel.h"
#include "product/editor/ArrowTextButtonLookAndFeel.h"
#include "product/editor/OrlamoLookAndFeel.h"
#include "product/editor/OrlamoPluginHeaderLookAndFeel.h"
#include "product/editor/OrlamoTogglesLookAndFeel.h"
#include "product/editor/OrlamoTransparentButtonLookAndFeel.h"

/** The look-and-feels of the delay's face, owned by the editor and handed to its panels. Declared
    before the components that use them, so they outlive those. */
struct OrlamoLooks
{
    OrlamoLooks();

    /** Writes the theme's colours into the looks that follow the theme. The toggles keep a dark
        and a light instance: a theme switch hands controls the other one. */
    void applyTheme(bool dark);
    void setHiResDrawing(bool hiRes);

    OrlamoLookAndFeel product;
    OrlamoPluginHeaderLookAndFeel header;
    OrlamoTogglesLookAndFeel darkToggles{true};
    OrlamoTogglesLookAndFeel lightToggles{false};
    /** Switches that look the same in both themes. */
    OrlamoTogglesLookAndFeel fixedToggles{false};
    OrlamoTransparentButtonLookAndFeel transparentButton;
    ArrowTextButtonLookAndFeel arrowTextButton;
    quorin::NumberSliderLookAndFeel numberSlider;

    JUCE_DECLARE_NON_COPYABLE(OrlamoLooks)
};
