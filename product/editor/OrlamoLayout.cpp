/*
 * Turns an editor size into every pixel measure the two panels use. The panel height is the editor
 * height minus the footer and header shares. It splits into an upper title strip, the upper
 * section area, a middle title strip and the lower section area, and the lower area takes the
 * remainder, so the heights always sum to the panel height. Each row holds five columns whose last
 * width takes the remainder. Example: a 780 panel width gives upper columns 124, 148, 132, 124 and
 * 252, which sum to 780. The result is a plain value that the editor recomputes on every resize.
 */
#include "product/editor/OrlamoLayout.h"

#include "framework/lookandfeel/LayoutMetrics.h"

// The layout rounds and truncates single-precision products, as the panels were drawn with them.
using quorin::metrics::rnd;
using quorin::metrics::truncated;

OrlamoLayout OrlamoLayout::compute(int width, int height)
{
    const auto h = static_cast<float>(height);
    OrlamoLayout l;
    l.panelWidth = width - 20;
    // These header and footer shares must match the ones the editor uses when placing the header
    // and footer in resized.
    l.panelHeight = height - rnd(0.06f * h) - rnd(0.13f * h);

    const int pw = l.panelWidth;
    const int ph = l.panelHeight;
    const auto pwf = static_cast<float>(pw);
    const auto phf = static_cast<float>(ph);

    l.stripHeight = truncated(0.08f * phf);
    l.upperHeight = truncated(0.5267f * phf);
    l.upperHalf = truncated(0.5f * static_cast<float>(l.upperHeight));
    l.upperThird = truncated(static_cast<float>(l.upperHeight) / 3.0f);
    l.upperQuarter = truncated(0.25f * static_cast<float>(l.upperHeight));
    l.middleStripY = l.stripHeight + l.upperHeight;
    l.middleStripHeight = l.stripHeight;
    l.lowerHeight = ph - l.upperHeight - 2 * l.stripHeight;

    const int u1 = truncated(0.16f * pwf), u2 = truncated(0.19f * pwf), u3 = truncated(0.17f * pwf);
    const int upper[5] = {u1, u2, u3, u1, pw - 2 * u1 - u2 - u3};
    const int l1 = truncated(0.17f * pwf), l2 = truncated(0.185f * pwf), l3 = truncated(0.15f * pwf);
    const int lower[5] = {l1, l2, l3, l3, pw - 2 * l3 - l2 - l1};

    l.upperStripArea = {0, 0, pw, l.stripHeight};
    l.upperArea = {0, l.stripHeight, pw, l.upperHeight};
    l.middleStripArea = {0, l.middleStripY, pw, l.stripHeight};
    l.lowerArea = {0, l.middleStripY + l.stripHeight, pw, l.lowerHeight};

    for (int i = 0, upperX = 0, lowerX = 0; i < 5; ++i)
    {
        l.upperColumnWidths[i] = upper[i];
        // Column rectangles are relative to the panel, whose left edge is x = 0.
        l.upperColumns[i] = {{upperX, 0, upper[i], l.stripHeight},
                             {upperX, l.stripHeight, upper[i], l.upperHeight}};
        upperX += upper[i];

        l.lowerColumnWidths[i] = lower[i];
        l.lowerColumns[i] = {{lowerX, l.middleStripY, lower[i], l.stripHeight},
                             {lowerX, l.middleStripY + l.stripHeight, lower[i], l.lowerHeight}};
        lowerX += lower[i];
    }

    l.upperQuarterY = l.stripHeight + l.upperQuarter;
    // The two wire rows sit a quarter and three quarters of the way down the upper section area.
    l.upperThreeQuarterY = l.stripHeight + l.upperQuarter + l.upperHalf;
    l.threeQuarterY = truncated(0.75f * phf);
    l.labelHeight = truncated(0.057f * phf);
    l.sideLabelHeight = truncated(0.076f * phf);
    l.titleHeight = truncated(0.0857f * phf);
    l.buttonWidth = truncated(0.022f * pwf);
    l.buttonHeight = truncated(0.85f * static_cast<float>(l.buttonWidth));
    l.smallButtonWidth = truncated(0.022f * pwf);
    l.smallButtonHeight = truncated(0.045f * phf);
    l.smallKnobSize = truncated(1.05f * static_cast<float>(truncated(0.0467f * pwf)));
    l.knobSize = truncated(1.05f * static_cast<float>(truncated(0.0633f * pwf)));
    // Computed in double and truncated by the cast. For example, a knobSize of 50 gives 55.
    l.largeKnobSize = static_cast<int>(1.1 * l.knobSize);
    l.halfKnobSize =
        truncated(1.05f * static_cast<float>(truncated(0.5f * static_cast<float>(truncated(0.0633f * pwf)))));
    l.bigKnobSize = truncated(1.05f * static_cast<float>(truncated(0.085f * pwf)));
    // The top of the last quarter of the lower area, measured from the panel's top edge.
    l.bottomRowY = ph - truncated(0.25f * static_cast<float>(l.lowerHeight));
    return l;
}
