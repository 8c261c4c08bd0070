#pragma once

#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"

/** The delay's drawing style: its knobs, labels, menus, value bubbles and corner resizer, and the
    colours of its light or dark theme. */
class OrlamoLookAndFeel : public quorin::QuorinFlatLookAndFeel
{
public:
    /** Colour ids of the product's own table (the framework's ids are in QuorinColourIds.h). */
    enum ColourIds
    {
        backgroundAreaColourId = 0x0C3298DA,
        backgroundStripColourId = 0x0C2673E7,
        titleTextColourId = 0x0C09AAA0,
        lfoMarkColourId = 0x0CDAAFFF,
        toggleBackgroundColourId = 0x0CDAA107,
        controlAccentColourId = 0x0CDAA108,
        controlTextColourId = 0x0CDAA109,
        toggleOverTextColourId = 0x0CDAA110,
        separatorColourId = 0x0C25FE87,
        sectionLineColourId = 0x0CDAA561,
        knobOutlineTopColourId = 0x0CDAA208,
        wireColourId = 0x0CDAA207,
        knobOutlineBottomColourId = 0x0CDAA567,
    };

    /** Where a knob of the given size draws its parts, measured from the slider's top-left corner. */
    struct KnobGeometry
    {
        float side;      // the square the knob fills: the smaller of width and height
        float thickness; // ring and return-dot size, from the slider's height
        juce::Rectangle<float> ring, knob;
    };
    static KnobGeometry getKnobGeometry(int width, int height);

    OrlamoLookAndFeel();

    /** Writes the whole theme colour table into this look-and-feel; repaints nothing. */
    void setThemeColours(bool light) { applyThemeColours(*this, light); }
    /** The same table written into any look-and-feel, such as the framework styles the panel uses. */
    static void applyThemeColours(juce::LookAndFeel& target, bool light);

    /** The dark theme is the one that draws tooltips in light grey. */
    static bool isDark(const juce::LookAndFeel& lookAndFeel);
    bool isDark() const { return isDark(*this); }

    //==============================================================================================
    juce::Font getPopupMenuFont() override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float startAngle, float endAngle, juce::Slider& slider) override;
    void drawCornerResizer(juce::Graphics& g, int width, int height, bool isMouseOver,
                           bool isMouseDragging) override;
    juce::Font getPopupBubbleFont(juce::Component& bubble, juce::Component& owner) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoLookAndFeel)
};
