#include "tests/product/editor/OrlamoWidgetsCompTestSupport.h"

namespace orlamo::test
{
namespace
{
// Pictures of the editor with every section showing something: the left side synced, the right
// free with a static modulation offset, ducking on and the filter bypassed; the dark pictures
// show the synced times as note symbols.
TEST_F(OrlamoWidgetsCompTest, picturesOfThePanelInBothThemesAtTheSmallestAndLargestSize)
{
    auto& p = openPanel();
    setParam("syncRight", 0.0);
    setParam("rightModAmp", 4.5);
    setParam("duckingActive", 1.0);
    setParam("filterActive", 0.0);
    setParam("filterSync", 1.0);
    for (const bool dark : {false, true})
        for (const auto& [width, height] : {std::pair{636, 318}, std::pair{1600, 800}})
        {
            editor->setSize(width, height);
            editor->setCurrentTheme(dark);
            editor->setSyncTimesStyle(dark); // note symbols in the dark pictures, ratios in the light
            p.applyTheme(dark);
            tick();
            const auto name = juce::String("orlamo-controls-") + (dark ? "dark-" : "light-") +
                              juce::String(width) + "x" + juce::String(height);
            const auto image = snapshot(*editor, name);

            // No two visible controls of the panel overlap (a label may sit under its own knob's
            // caption area, so only controls are compared).
            juce::Array<juce::Component*> controls;
            for (auto* widget : editor->widgets)
                if (widget->isShowing() && widget->getParentComponent() == &p)
                    controls.add(widget);
            for (int i = 0; i < controls.size(); ++i)
                for (int j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(controls[i]->getBounds().intersects(controls[j]->getBounds()))
                        << name << ": " << controls[i]->getName() << " and " << controls[j]->getName();

            // Every visible control of the panel draws something over its ground in the picture
            // (the editor is not on screen, so visible rather than showing).
            int drawn = 0;
            for (auto* widget : editor->widgets)
            {
                if (!widget->isVisible() || widget->getParentComponent() != &p)
                    continue;
                const auto area = editor->getLocalArea(widget, widget->getLocalBounds());
                const auto ground = image.getPixelAt(area.getX(), area.getY());
                EXPECT_GT(quorin::test::pixelsOtherThan(image, ground, area), 0)
                    << name << ": " << widget->getName() << " draws nothing";
                ++drawn;
            }
            EXPECT_GT(drawn, 10) << name;
        }
}
} // namespace
} // namespace orlamo::test
