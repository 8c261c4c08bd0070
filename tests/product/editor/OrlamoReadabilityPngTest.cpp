// Pictures of the delay's face as a user reads it, in both themes at the smallest and the default
// size: a free time being typed, MIDI learn's footer, the ducking panel, the MIDI menu and the grid
// of note values. Each checks the pixels a user has to read or act on.

#include "framework/controls/Fader.h"
#include "framework/editor/PluginMoveDetector.h"
#include "framework/lookandfeel/ContrastRatio.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "product/editor/OrlamoBackgroundComponent.h"
#include "tests/product/editor/OrlamoLooksTestSupport.h"
#include "tests/product/editor/OrlamoWidgetsCompTestSupport.h"

#include <cmath>

namespace orlamo::test
{
namespace
{
/** Pixels of the area whose contrast against the background reaches 3:1. */
int pixelsStandingOut(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += quorin::contrast::ratio(image.getPixelAt(x, y), background) >= 3.0 ? 1 : 0;
    return count;
}

/** Rows of the area holding a pixel that stands out from the background: the ink's height. */
int inkRows(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int first = -1, last = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (quorin::contrast::ratio(image.getPixelAt(x, y), background) >= 2.0)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

juce::Component* menuWindowIn(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            return child;
    return nullptr;
}

class OrlamoReadabilityPng : public OrlamoWidgetsCompTest
{
protected:
    /** Types digits into the left free time, as a double-click and the keyboard do. */
    juce::TextEditor* typeIntoLeftTime()
    {
        for (auto* child : panel->getTimeNumberSlider(0).getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
            {
                label->showEditor();
                if (auto* field = label->getCurrentTextEditor())
                {
                    field->insertTextAtCaret("0.25");
                    return field;
                }
            }
        return nullptr;
    }

    juce::Colour areaColour() const
    {
        return editor->getLooks().product.findColour(OrlamoLookAndFeel::backgroundAreaColourId);
    }

    juce::Rectangle<int> inEditor(juce::Component& component) const
    {
        return editor->getLocalArea(&component, component.getLocalBounds());
    }
};

TEST_F(OrlamoReadabilityPng, textAndControlsStandOutInBothThemesAtBothSizes)
{
    openPanel();
    editor->addToDesktop(0); // the grid of note values opens inside the editor on screen
    editor->setVisible(true);
    setParam("duckingActive", 1.0);
    setParam("syncLeft", 0.0);
    setParam("syncRight", 1.0);
    editor->setSyncTimesStyle(true);
    tick();

    for (bool dark : {false, true})
        for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(900, 450)})
        {
            const auto name =
                juce::String(dark ? "dark-" : "light-") + juce::String(size.x) + "x" + juce::String(size.y);
            SCOPED_TRACE(name);
            editor->setSize(size.x, size.y);
            editor->setCurrentTheme(dark);
            editor->getBackground()->repaint();
            tick();
            editor->footer->setMidiLearnMode(true);
            ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
            auto* field = typeIntoLeftTime();
            ASSERT_NE(field, nullptr);
            const auto image = snapshot(*editor, "orlamo-readable-" + name);

            // Typed digits and the caret stand out from the panel behind the field.
            const auto fieldArea = inEditor(*field);
            EXPECT_GE(
                quorin::contrast::ratio(field->findColour(juce::TextEditor::textColourId), areaColour()),
                3.0);
            EXPECT_GE(
                quorin::contrast::ratio(field->findColour(juce::CaretComponent::caretColourId), areaColour()),
                3.0);
            EXPECT_GT(pixelsStandingOut(image, fieldArea, areaColour()), 8) << "the digits are drawn";

            // Captions and the footer's text button: at least 9 pixels at 900 x 450, and their ink as
            // tall as such a font draws it.
            auto& ducking = panel->getDuckingPanel();
            auto& lookAndFeel = editor->getLooks().product;
            for (auto* caption : ducking.getChildren())
                if (auto* label = dynamic_cast<juce::Label*>(caption); label != nullptr && label->isVisible())
                {
                    SCOPED_TRACE(label->getText());
                    const float font = 0.7f * (float)label->getHeight();
                    const int ink = inkRows(image, inEditor(*label), areaColour());
                    if (size.x == 900)
                    {
                        EXPECT_GE(font, 9.0f);
                        EXPECT_GE(ink, 7) << "a 9 pixel font's capitals";
                    }
                    else
                        EXPECT_GE(ink, 5);
                }
            auto& stop = editor->footer->getStopMidiLearnButton();
            ASSERT_TRUE(stop.isVisible());
            auto& footerLookAndFeel = stop.getLookAndFeel();
            const float stopFont = footerLookAndFeel.getTextButtonFont(stop, stop.getHeight()).getHeight();
            EXPECT_GE(stopFont, 9.0f);
            const auto stopArea = inEditor(stop);
            EXPECT_GE(inkRows(image, stopArea, image.getPixelAt(stopArea.getX(), stopArea.getY())),
                      size.x == 900 ? 8 : 6);

            // The MIDI menu's items are high enough for the menu font.
            int itemWidth = 0, itemHeight = 0;
            lookAndFeel.getIdealPopupMenuItemSize(
                "Save as...", false, juce::jmax(10, (int)(0.8 * stop.getHeight())), itemWidth, itemHeight);
            EXPECT_GE(0.75f * (float)itemHeight, 9.0f);

            field->getParentComponent()->removeChildComponent(field); // as the field closes
            for (auto* child : panel->getTimeNumberSlider(0).getChildren())
                if (auto* label = dynamic_cast<juce::Label*>(child))
                    label->hideEditor(true);
            editor->footer->setMidiLearnMode(false);

            // The grid of note values opens inside the editor, framed and shaded apart from the panel.
            auto& list = panel->getNoteList(1);
            list.showMenu();
            ASSERT_TRUE(quorin::test::pumpUntil([&] { return menuWindowIn(*editor) != nullptr; }));
            // The grid stays once the checks that could close it have had their turn: the menu's
            // look at the pointer and the focus (20 times a second) and the editor's move check.
            ASSERT_TRUE(quorin::test::runUntilTimersUpToPeriodHaveFired(
                juce::jmax(50, quorin::PluginMoveDetector::pollIntervalMs)));
            auto* grid = menuWindowIn(*editor);
            ASSERT_NE(grid, nullptr) << "the grid stayed open";
            const auto withGrid = snapshot(*editor, "orlamo-notegrid-" + name);
            const auto gridArea = grid->getBounds();
            EXPECT_TRUE(editor->getLocalBounds().contains(gridArea));
            const auto frame = lookAndFeel.findColour(juce::BubbleComponent::outlineColourId);
            const auto shade = lookAndFeel.findColour(juce::BubbleComponent::backgroundColourId);
            EXPECT_GE(quorin::contrast::ratio(frame, areaColour()), 3.0);
            EXPECT_NE(shade, areaColour());
            // The frame, just inside the grid's edges, against the panel just outside them.
            const auto frameArea = gridArea.reduced(1);
            for (const auto& edge :
                 {frameArea.getTopLeft(), frameArea.getBottomLeft() - juce::Point<int>(0, 1),
                  frameArea.getTopRight() - juce::Point<int>(1, 0)})
            {
                SCOPED_TRACE(edge.toString());
                EXPECT_TRUE(near(withGrid.getPixelAt(edge.x, edge.y), frame));
                EXPECT_GE(quorin::contrast::ratio(withGrid.getPixelAt(edge.x, edge.y), areaColour()), 3.0);
            }
            EXPECT_TRUE(near(withGrid.getPixelAt(gridArea.getX() + 3, gridArea.getY() + 3), shade));
            // Every knob is told from the panel by more than its value arc and pointer: its ring and
            // outline (a light knob by its body).
            for (auto* knob : {widget("feedbackLeft"), widget("leftInputGain"), widget("drive")})
            {
                ASSERT_NE(knob, nullptr);
                const auto bounds = inEditor(*knob);
                const int side = juce::jmin(bounds.getWidth(), bounds.getHeight());
                EXPECT_GT(pixelsStandingOut(withGrid, bounds, areaColour()), 2 * side) << knob->getTitle();
            }

            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE(quorin::test::pumpUntil([&] { return menuWindowIn(*editor) == nullptr; }));
        }
    editor->removeFromDesktop();
}
TEST_F(OrlamoReadabilityPng, knobValueArcsStandOutFromTheirRingAndTheRingFromThePanel)
{
    openPanel();
    const char* const knobs[] = {"feedbackLeft", "drive", "reverse", "leftInputGain"};
    for (const char* id : knobs)
        setParam(id, 0.5 * (param(id).minimum + param(id).maximum));

    for (bool dark : {false, true})
        for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(900, 450)})
        {
            const auto name =
                juce::String(dark ? "dark-" : "light-") + juce::String(size.x) + "x" + juce::String(size.y);
            SCOPED_TRACE(name);
            editor->setSize(size.x, size.y);
            editor->setCurrentTheme(dark);
            editor->getBackground()->repaint();
            tick();
            const auto image = snapshot(*editor, "orlamo-knobs-" + name);
            for (const char* id : knobs)
            {
                SCOPED_TRACE(id);
                auto* fader = widget<quorin::Fader>(id);
                ASSERT_NE(fader, nullptr);
                auto& slider = *fader->getSlider();
                ASSERT_FALSE((bool)slider.getProperties()["centered"]);
                const auto k = OrlamoLookAndFeel::getKnobGeometry(slider.getWidth(), slider.getHeight());
                const auto origin = editor->getLocalPoint(&slider, juce::Point<int>()).toFloat();
                const auto centre = origin + k.ring.getCentre();
                const float middle = 0.45f * k.ring.getWidth(); // halfway across the ring
                const auto at = [&](float angle)
                {
                    const auto p = centre + juce::Point<float>(std::sin(angle), -std::cos(angle)) * middle;
                    return image.getPixelAt(juce::roundToInt(p.x - 0.5f), juce::roundToInt(p.y - 0.5f));
                };
                const auto rotary = slider.getRotaryParameters();
                const float start = rotary.startAngleRadians, end = rotary.endAngleRadians;
                const auto proportion = (float)slider.valueToProportionOfLength(slider.getValue());
                const auto arc = at(start + 0.5f * proportion * (end - start));
                const auto ring = at(start + (0.5f + 0.5f * proportion) * (end - start));
                const auto panelBehind = at(juce::MathConstants<float>::pi); // the ring's gap
                if (dark)
                    EXPECT_GE(quorin::contrast::ratio(arc, panelBehind), 3.0) << "value against the panel";
                else
                {
                    // A dark groove the accent sits in, itself standing out from the panel.
                    EXPECT_GE(quorin::contrast::ratio(arc, ring), 3.0)
                        << "value against the rest of the travel";
                    EXPECT_GE(quorin::contrast::ratio(ring, panelBehind), 3.0)
                        << "the groove against the panel";
                }
            }
        }
}
} // namespace
} // namespace orlamo::test
