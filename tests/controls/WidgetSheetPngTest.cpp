// Paints the parameter-bound widgets, the drop-down lists and the list box into images at two sizes
// in dark and light colours and writes them as PNG files for people to look at. The folder is
// $QUORIN_PNG_DIR, else "pngs" next to the test home of the build.

#include "framework/controls/ButtonsDropDownListWidget.h"
#include "framework/controls/ButtonsListBox.h"
#include "framework/controls/DrawablePopupMenu.h"
#include "framework/controls/Fader.h"
#include "framework/controls/PopupBubbleComponent.h"
#include "framework/controls/TabWidget.h"
#include "framework/controls/Toggle.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"
#include "tests/support/PngOutput.h"
#include "tests/support/SheetTheme.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetTestProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;
namespace ids = quorin::ColourIds;

namespace
{
// Maps one theme onto the colour ids the widgets read; setting them on the shared look-and-feel
// reaches every widget on the sheet.
void applyColours(juce::LookAndFeel& lookAndFeel, const test::SheetTheme& c)
{
    const std::pair<int, juce::Colour> table[] = {
        {ids::flatTrackColourId, c.track},
        {ids::accentColourId, c.accent},
        {juce::Label::textColourId, c.text},
        {juce::ToggleButton::textColourId, c.text},
        {juce::TextButton::textColourOffId, c.text},
        {juce::TextButton::textColourOnId, c.accent},
        {juce::TextButton::buttonColourId, c.field},
        {juce::TextButton::buttonOnColourId, c.accent},
        {ids::dropDownListButtonColourId, c.field},
        {ids::dropDownListTextColourId, c.text},
        {ids::buttonsListBoxBackgroundColourId, c.field},
        {ids::filledPathButtonOffColourId, c.text.withAlpha(0.6f)},
        {ids::filledPathButtonOverColourId, c.text},
        {ids::filledPathButtonOnColourId, c.accent},
        {ids::widgetLearnColourId, c.accent},
        {ids::widgetLearnActiveColourId, c.text},
        {juce::ListBox::backgroundColourId, c.field},
    };
    for (auto [id, colour] : table)
        lookAndFeel.setColour(id, colour);
}

/** Widgets placed on a grid whose cells follow the scale. */
class WidgetSheet : public juce::Component
{
public:
    WidgetSheet(float s, juce::Colour bg) : scale(s), background(bg) {}

    // Takes ownership, adds the child and scales its bounds with rounding, so a 70-unit knob is
    // 140 pixels at scale 2. The returned reference stays valid because the moved unique_ptr still
    // points at the same object.
    template <class T> T& place(std::unique_ptr<T> component, float x, float y, float w, float h)
    {
        auto& ref = *component;
        addAndMakeVisible(ref);
        ref.setBounds(juce::roundToInt(x * scale), juce::roundToInt(y * scale), juce::roundToInt(w * scale),
                      juce::roundToInt(h * scale));
        owned.push_back(std::move(component));
        return ref;
    }

    void paint(juce::Graphics& g) override { g.fillAll(background); }

    ~WidgetSheet() override
    {
        // Destroys children last-in first-out, so the bubble, pushed last and holding the knob's
        // address, goes before the knob.
        while (!owned.empty())
            owned.pop_back();
    }

    float scale;
    juce::Colour background;
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// A 10 x 10 circle or triangle in the given colour, used as a menu item.
std::unique_ptr<juce::Drawable> picture(juce::Colour colour, bool round)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    if (round)
        p.addEllipse(0.0f, 0.0f, 10.0f, 10.0f);
    else
        p.addTriangle(0.0f, 10.0f, 5.0f, 0.0f, 10.0f, 10.0f);
    drawable->setPath(p);
    drawable->setFill(colour);
    return drawable;
}

void fillSheet(WidgetSheet& sheet, test::WidgetTestProcessor& processor, const test::SheetTheme& colours)
{
    auto& knob = sheet.place(std::make_unique<Fader>(processor, "gain"), 10, 10, 70, 70);
    auto& fader = sheet.place(std::make_unique<Fader>(processor, "timeLeft"), 90, 10, 30, 110);
    fader.getSlider()->setSliderStyle(juce::Slider::LinearVertical);
    auto& learn = sheet.place(std::make_unique<Fader>(processor, "pan"), 10, 90, 70, 70);
    // Learn mode shows the learn colours on the sheet.
    learn.setMidiLearnMode(true);

    juce::Path star;
    star.addStar({0.0f, 0.0f}, 5, 4.0f, 10.0f);
    sheet.place(std::make_unique<Toggle>(processor, "invert", star), 130, 10, 40, 40);
    sheet.place(std::make_unique<Toggle>(processor, "tap", new juce::ToggleButton("Tap")), 180, 10, 90, 30);

    auto& tabs = sheet.place(std::make_unique<TabWidget>(processor, "mode"), 130, 60, 140, 50);
    tabs.setNumRows(2);
    auto& sync = sheet.place(std::make_unique<TabWidget>(processor, "sync"), 130, 120, 140, 24);
    sync.configureTabButton(0, new juce::TextButton("free"));
    sync.configureTabButton(1, new juce::TextButton("sync"));

    juce::Array<juce::Button*> filterTypes;
    for (auto* name : {"low-pass", "band-pass", "hi-pass", "hp + lp"})
        filterTypes.add(new juce::TextButton(name));
    sheet.place(std::make_unique<ButtonsDropDownListWidget>(processor, processor.mode, filterTypes), 10, 170,
                110, 24);

    auto menu = std::make_unique<DrawablePopupMenu>();
    menu->addItem(picture(colours.accent, true));
    menu->addItem(picture(colours.text, false));
    menu->setCurrentItem(2);
    sheet.place(std::move(menu), 130, 160, 40, 40);

    auto& list = sheet.place(std::make_unique<ButtonsListBox>(), 180, 160, 90, 80);
    list.setItems({"General", "MIDI", "Display", "Updates"});
    list.selectRow(1);

    // Each parameter-bound widget reads its parameter once, so the image shows the host values
    // without waiting for a timer.
    for (auto& component : sheet.owned)
        if (auto* widget = dynamic_cast<PluginWidget*>(component.get()))
            widget->updateFromParam();

    // The knob's value bubble, as its hover shows it.
    knob.setColour(juce::BubbleComponent::backgroundColourId, colours.field);
    knob.setColour(juce::BubbleComponent::outlineColourId, colours.track);
    knob.setColour(juce::TooltipWindow::textColourId, colours.text);
    // Called after the colours are set, so the knob can rebuild from them.
    knob.lookAndFeelChanged();
    // Owned by sheet.owned and destroyed with the sheet; shown at the scaled point (45, 215) with
    // the text for the current gain.
    auto bubble = std::make_unique<PopupBubbleComponent>(&knob);
    bubble->setLookAndFeel(&knob.getTooltipBubbleLookAndFeel());
    auto& shown = *bubble;
    sheet.addAndMakeVisible(shown);
    sheet.owned.push_back(std::move(bubble));
    shown.showAt({juce::roundToInt(45 * sheet.scale), juce::roundToInt(215 * sheet.scale)},
                 knob.getSlider()->getTextFromValue(processor.gain->getValue()));
}
} // namespace

TEST(WidgetSheetPng, WritesTheWidgetsAtTwoSizesInDarkAndLightColours)
{
    test::WidgetTestProcessor processor;
    // Host values set once, before the loops, are shared by every sheet.
    processor.gain->setValue(-12.0, ChangeSource::host);
    processor.time->setValue(1.4, ChangeSource::host);
    processor.mode->setValue(2.0, ChangeSource::host);
    processor.invert->setValue(1.0, ChangeSource::host);
    processor.sync->setValue(1.0, ChangeSource::host);

    // Four images: each theme at 1x and 2x.
    for (const auto* colours : test::sheetThemes)
        for (float scale : {1.0f, 2.0f})
        {
            // A fresh look-and-feel per image, so one theme's colours don't reach the next.
            QuorinFlatLookAndFeel lookAndFeel;
            applyColours(lookAndFeel, *colours);
            // 280 x 250 grid units, scaled, cleared to transparent.
            juce::Image image(juce::Image::ARGB, juce::roundToInt(280 * scale), juce::roundToInt(250 * scale),
                              true);
            {
                WidgetSheet sheet(scale, colours->background);
                sheet.setLookAndFeel(&lookAndFeel);
                fillSheet(sheet, processor, *colours);
                // Sized after filling; the children's bounds are already scaled.
                sheet.setSize(image.getWidth(), image.getHeight());
                // Pushes the look-and-feel to children added after setLookAndFeel.
                sheet.sendLookAndFeelChange();
                juce::Graphics g(image);
                sheet.paintEntireComponent(g, false);

                // Something is drawn inside every widget's area.
                for (auto& component : sheet.owned)
                {
                    // drawsInside checks that some pixel in the widget's bounds differs from the
                    // background.
                    EXPECT_TRUE(test::drawsInside(image, component->getBounds(), colours->background))
                        << component->getName() << " draws nothing";
                }
                // Detached before the sheet and its widgets are destroyed.
                sheet.setLookAndFeel(nullptr);
            }
            // Written after the sheet's scope ends, with a name such as "widgets-<theme>-2x".
            test::writePng(image,
                           "widgets-" + juce::String(colours->name) + "-" + juce::String((int)scale) + "x");
        }
}
