#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every number the delay's panels lay themselves out with, computed once per size change of the
    editor. Rectangles are in the panels' coordinates. */
struct OrlamoLayout
{
    struct Column
    {
        juce::Rectangle<int> titleArea, area;
    };

    int panelWidth = 0, panelHeight = 0;
    int stripHeight = 0, upperHeight = 0, upperHalf = 0, upperThird = 0, upperQuarter = 0;
    int middleStripY = 0, middleStripHeight = 0, lowerHeight = 0;
    int upperColumnWidths[5] = {};
    int lowerColumnWidths[5] = {};
    juce::Rectangle<int> upperStripArea, upperArea;
    Column upperColumns[5];
    juce::Rectangle<int> middleStripArea, lowerArea;
    Column lowerColumns[5];
    int upperQuarterY = 0, upperThreeQuarterY = 0, threeQuarterY = 0;
    int labelHeight = 0, sideLabelHeight = 0, titleHeight = 0;
    int buttonWidth = 0, buttonHeight = 0, smallButtonWidth = 0, smallButtonHeight = 0;
    int smallKnobSize = 0, largeKnobSize = 0, knobSize = 0, halfKnobSize = 0, bigKnobSize = 0;
    int bottomRowY = 0;

    /** The numbers for an editor face of width x height. */
    static OrlamoLayout compute(int width, int height);
};
