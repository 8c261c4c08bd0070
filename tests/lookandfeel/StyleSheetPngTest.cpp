// Writes PNG sheets of the flat, window and number styles and of the small display components, at
// two sizes and in dark and light colours, for people to look at. The folder is $QUORIN_PNG_DIR, else
// "pngs" next to the test home of the build.

#include "framework/controls/DisplayTextComponent.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/FreezableParamWidget.h"
#include "framework/controls/TooltipDisplayComponent.h"
#include "framework/lookandfeel/AboutAndPrefsLookAndFeel.h"
#include "framework/lookandfeel/NumberSliderLookAndFeel.h"
#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"
#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/TooltipBubbleLookAndFeel.h"
#include "tests/support/PngOutput.h"
#include "tests/support/SheetTheme.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace ids = quorin::ColourIds;
using S = juce::Slider;

using quorin::test::pngFolder;
using quorin::test::writePng;

namespace
{
// Copies one sheet theme onto a look-and-feel's colour ids: the framework's flat, accent, frozen,
// path-button, tooltip-display and display-text ids, plus JUCE's label, toggle, slider text box,
// text button, tab and scroll bar ids. Some colours are the theme text at a lower alpha: 0.3 for
// the scroll thumb, 0.6 for a path button that is off and 0.7 for plain tooltip text. The windows
// sheet never calls this and keeps its look-and-feel's own colours.
void applyTheme(juce::LookAndFeel& lookAndFeel, const quorin::test::SheetTheme& theme)
{
    lookAndFeel.setColour(ids::flatTrackColourId, theme.track);
    lookAndFeel.setColour(ids::flatTickBoxWellColourId, theme.well);
    lookAndFeel.setColour(ids::flatIndicatorColourId, theme.disc);
    lookAndFeel.setColour(ids::accentColourId, theme.accent);
    lookAndFeel.setColour(ids::frozenAccentColourId, theme.frozen);
    lookAndFeel.setColour(juce::Label::textColourId, theme.text);
    lookAndFeel.setColour(juce::ToggleButton::textColourId, theme.text);
    lookAndFeel.setColour(juce::Slider::textBoxTextColourId, theme.text);
    lookAndFeel.setColour(juce::TextButton::textColourOffId, theme.text);
    lookAndFeel.setColour(juce::TextButton::buttonColourId, theme.field);
    lookAndFeel.setColour(juce::TabbedButtonBar::tabTextColourId, theme.text);
    lookAndFeel.setColour(juce::TabbedButtonBar::frontTextColourId, theme.accent);
    lookAndFeel.setColour(juce::TabbedButtonBar::tabOutlineColourId, theme.track);
    lookAndFeel.setColour(juce::ScrollBar::thumbColourId, theme.text.withAlpha(0.3f));
    lookAndFeel.setColour(ids::filledPathButtonOffColourId, theme.text.withAlpha(0.6f));
    lookAndFeel.setColour(ids::filledPathButtonOverColourId, theme.text);
    lookAndFeel.setColour(ids::filledPathButtonOnColourId, theme.accent);
    lookAndFeel.setColour(ids::tooltipDisplayTextColourId, theme.text.withAlpha(0.7f));
    lookAndFeel.setColour(ids::tooltipDisplayBoldTextColourId, theme.text);
    lookAndFeel.setColour(ids::displayTextBackgroundColourId, theme.field);
    lookAndFeel.setColour(ids::displayTextTextColourId, theme.text);
}

// A five-pointed star centred on the origin, with inner radius 4 and outer radius 10, so its
// points span 20 units.
juce::Path starPath()
{
    juce::Path star;
    star.addStar({0.0f, 0.0f}, 5, 4.0f, 10.0f);
    return star;
}

/** A sheet of components placed on a grid of cells whose size follows the scale. */
class Sheet : public juce::Component
{
public:
    // The scale multiplies every grid coordinate passed to add. The background is left at the
    // default colour until the caller sets it, which each test scope does before render.
    explicit Sheet(float scaleToUse) : scale(scaleToUse) {}

    // Takes ownership of the component, makes it a visible child and sets its bounds to the grid
    // rectangle times the scale, rounded. For example, x 10 and w 70 at scale 2 give x 20 and
    // width 140. The returned reference stays valid while owned holds the pointer.
    template <class ComponentType>
    ComponentType& add(std::unique_ptr<ComponentType> component, float x, float y, float w, float h)
    {
        // The reference is taken before the unique_ptr is moved into owned, because after the move
        // the pointer is empty.
        auto& ref = *component;
        addAndMakeVisible(ref);
        ref.setBounds(juce::roundToInt(x * scale), juce::roundToInt(y * scale), juce::roundToInt(w * scale),
                      juce::roundToInt(h * scale));
        owned.push_back(std::move(component));
        return ref;
    }

    // Filling with the background is what lets expectEachComponentDraws find the sheet's colour at
    // the corner.
    void paint(juce::Graphics& g) override { g.fillAll(background); }

    // The image is cleared and sized from the sheet's current size, so setSize must come before
    // this call. paintEntireComponent draws the sheet and then all of its children.
    juce::Image render()
    {
        juce::Image image(juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g(image);
        paintEntireComponent(g, false);
        return image;
    }

    /** The sheet's own colour fills its corner, and every component draws something in its area. */
    void expectEachComponentDraws(const juce::Image& image) const
    {
        // Every component is placed at grid 10 or beyond, so pixel (0, 0) belongs to the sheet
        // alone at both scales.
        EXPECT_EQ(image.getPixelAt(0, 0), background);
        // Hidden components are skipped. A visible one passes when drawsInside finds something
        // other than the background inside its bounds.
        for (const auto& component : owned)
        {
            if (component->isVisible())
            {
                EXPECT_TRUE(quorin::test::drawsInside(image, component->getBounds(), background))
                    << component->getName() << " at " << component->getBounds().toString()
                    << " draws nothing";
            }
        }
    }

    float scale;
    juce::Colour background;
    // Keeps every component alive for the sheet's lifetime, including ones whose parent is another
    // component, such as the knob inside the frozen widget.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// Every slider ranges from 0 to 100 in steps of 0.1, and a double-click returns it to 50. The
// two-value styles ignore value and span 25 to 70. Values are set without notification, so no
// listener runs while the sheet is built.
std::unique_ptr<S> makeSlider(S::SliderStyle style, S::TextEntryBoxPosition box, double value)
{
    auto slider = std::make_unique<S>(style, box);
    slider->setRange(0.0, 100.0, 0.1);
    if (style == S::TwoValueHorizontal || style == S::TwoValueVertical)
    {
        slider->setMinValue(25.0, juce::dontSendNotification);
        slider->setMaxValue(70.0, juce::dontSendNotification);
    }
    else
    {
        slider->setValue(value, juce::dontSendNotification);
    }
    slider->setDoubleClickReturnValue(true, 50.0);
    return slider;
}

void fillFlatSheet(Sheet& sheet)
{
    // The knobs for 0, 35 and 100 land at x 10, 90 and 170, the disabled knob at 250 and the
    // frozen widget at 330.
    float x = 10.0f;
    for (double value : {0.0, 35.0, 100.0})
    {
        sheet.add(makeSlider(S::RotaryVerticalDrag, S::TextBoxBelow, value), x, 10.0f, 70.0f, 70.0f);
        x += 80.0f;
    }
    auto& disabled =
        sheet.add(makeSlider(S::RotaryVerticalDrag, S::TextBoxBelow, 60.0), x, 10.0f, 70.0f, 70.0f);
    disabled.setEnabled(false);
    auto& frozen =
        sheet.add(std::make_unique<quorin::FreezableParamWidget>(), x + 80.0f, 10.0f, 70.0f, 70.0f);
    // The knob is made a child of the frozen widget and fills it, but it goes straight into owned
    // rather than through add, so the sheet keeps it alive without becoming its parent.
    frozen.frozenFlags = {true};
    auto frozenKnob = makeSlider(S::RotaryVerticalDrag, S::TextBoxBelow, 60.0);
    frozen.addAndMakeVisible(*frozenKnob);
    frozenKnob->setBounds(frozen.getLocalBounds());
    sheet.owned.push_back(std::move(frozenKnob));

    float y = 90.0f;
    // The empty name gives a plain slider. The other names are set as true properties, one slider
    // each, at y 90, 130, 170 and 210, which leaves y at 250 for the two-value slider.
    for (auto property : {"", "centered", "reversed", "thumbOnly"})
    {
        auto& slider =
            sheet.add(makeSlider(S::LinearHorizontal, S::TextBoxRight, 30.0), 10.0f, y, 200.0f, 36.0f);
        // Testing the first character skips the empty name, so the plain slider carries no
        // property.
        if (*property != 0)
            slider.getProperties().set(property, true);
        y += 40.0f;
    }
    sheet.add(makeSlider(S::TwoValueHorizontal, S::NoTextBox, 0.0), 10.0f, y, 200.0f, 36.0f);
    sheet.add(makeSlider(S::LinearVertical, S::TextBoxBelow, 65.0), 225.0f, 90.0f, 60.0f, 190.0f);
    sheet.add(makeSlider(S::TwoValueVertical, S::NoTextBox, 0.0), 290.0f, 90.0f, 30.0f, 190.0f);

    // The column at x 330 covers a ticked, an unticked and a disabled-but-ticked toggle, then a
    // text button whose label cannot fit its 110-unit width.
    auto& ticked = sheet.add(std::make_unique<juce::ToggleButton>("Ticked"), 330.0f, 90.0f, 110.0f, 26.0f);
    ticked.setToggleState(true, juce::dontSendNotification);
    sheet.add(std::make_unique<juce::ToggleButton>("Not ticked"), 330.0f, 120.0f, 110.0f, 26.0f);
    auto& off = sheet.add(std::make_unique<juce::ToggleButton>("Disabled"), 330.0f, 150.0f, 110.0f, 26.0f);
    off.setToggleState(true, juce::dontSendNotification);
    off.setEnabled(false);
    sheet.add(std::make_unique<juce::TextButton>("Text button"), 330.0f, 185.0f, 110.0f, 26.0f);
    sheet.add(std::make_unique<juce::TextButton>("A text far too long for its button"), 330.0f, 215.0f,
              110.0f, 26.0f);
    auto& plainLabel =
        sheet.add(std::make_unique<juce::Label>("", "Plain label"), 330.0f, 245.0f, 110.0f, 22.0f);
    plainLabel.setJustificationType(juce::Justification::centredLeft);
    auto& boldLabel =
        sheet.add(std::make_unique<juce::Label>("", "Bold label"), 330.0f, 268.0f, 110.0f, 22.0f);
    // The "bold" property makes getLabelFont pick the bold font instead of the regular one.
    boldLabel.getProperties().set("bold", true);
    boldLabel.setJustificationType(juce::Justification::centredLeft);

    auto& tabs = sheet.add(std::make_unique<juce::TabbedButtonBar>(juce::TabbedButtonBar::TabsAtTop), 10.0f,
                           300.0f, 300.0f, 28.0f);
    // Tabs get a transparent colour and index -1, which appends them. Index 1 selects "Filter" at
    // the top and index 0 selects "Left" at the side.
    for (auto name : {"Delay", "Filter", "Modulation"})
        tabs.addTab(name, juce::Colours::transparentBlack, -1);
    tabs.setCurrentTabIndex(1);
    auto& sideTabs = sheet.add(std::make_unique<juce::TabbedButtonBar>(juce::TabbedButtonBar::TabsAtLeft),
                               460.0f, 90.0f, 28.0f, 200.0f);
    for (auto name : {"Left", "Right"})
        sideTabs.addTab(name, juce::Colours::transparentBlack, -1);
    sideTabs.setCurrentTabIndex(0);
    auto& bar = sheet.add(std::make_unique<juce::ScrollBar>(true), 500.0f, 90.0f, 12.0f, 200.0f);
    // The thumb covers 20 to 30 of a 0 to 100 range.
    bar.setRangeLimits(0.0, 100.0);
    bar.setCurrentRange(20.0, 30.0);

    x = 330.0f;
    // Three star buttons at x 330, 366 and 402: the first is off, the second toggled on and the
    // third carries a "rotate" property of 0.1.
    for (int state = 0; state < 3; ++state)
    {
        auto& icon = sheet.add(std::make_unique<quorin::FilledPathButton>("star", starPath()), x, 300.0f,
                               30.0f, 30.0f);
        if (state == 1)
            icon.setToggleState(true, juce::dontSendNotification);
        if (state == 2)
            icon.getProperties().set("rotate", 0.1);
        x += 36.0f;
    }

    auto& display = sheet.add(std::make_unique<quorin::DisplayTextComponent>(), 10.0f, 380.0f, 500.0f, 60.0f);
    // The text is far wider than the 500-unit box, so the display has to wrap it over several
    // lines.
    display.setText("Tip: double-click a knob to return it to its default value. Drag with the right "
                    "button held to fine-tune; the text wraps at word ends.");
}

// The tooltip display polls the pointer; here it is told what lies under it.
class ShowingTooltipDisplay final : public quorin::TooltipDisplayComponent
{
public:
    // The component the display reports as lying under the pointer. It is set before timerCallback
    // runs.
    juce::Component* shown = nullptr;

protected:
    // Replaces the pointer poll, so the shown tooltip does not depend on where the real mouse is.
    juce::Component* findComponentUnderPointer() const override { return shown; }
};

class AlwaysForeground final : public quorin::ForegroundService
{
public:
    // Reports the process as in the foreground whatever its real state.
    bool isProcessInForeground() const override { return true; }
};

void fillWindowsSheet(Sheet& sheet)
{
    auto& ok = sheet.add(std::make_unique<juce::TextButton>("Save"), 10.0f, 10.0f, 90.0f, 26.0f);
    // Save spans 10 to 100 and Cancel spans 100 to 190, so their connected edges meet at x 100.
    ok.setConnectedEdges(juce::Button::ConnectedOnRight);
    auto& cancel = sheet.add(std::make_unique<juce::TextButton>("Cancel"), 100.0f, 10.0f, 90.0f, 26.0f);
    cancel.setConnectedEdges(juce::Button::ConnectedOnLeft);
    auto& disabled = sheet.add(std::make_unique<juce::TextButton>("Disabled"), 200.0f, 10.0f, 90.0f, 26.0f);
    disabled.setEnabled(false);

    auto& ticked =
        sheet.add(std::make_unique<juce::ToggleButton>("Check for updates"), 10.0f, 46.0f, 180.0f, 24.0f);
    ticked.setToggleState(true, juce::dontSendNotification);
    sheet.add(std::make_unique<juce::ToggleButton>("Hide tap tempo"), 10.0f, 74.0f, 180.0f, 24.0f);
    auto& off =
        sheet.add(std::make_unique<juce::ToggleButton>("Disabled choice"), 10.0f, 102.0f, 180.0f, 24.0f);
    off.setEnabled(false);

    auto& editor = sheet.add(std::make_unique<juce::TextEditor>(), 200.0f, 46.0f, 200.0f, 26.0f);
    // The height is read after add has set the bounds, so the font follows the scale: 26 gives
    // 15.6 at 1x and 52 gives 31.2 at 2x.
    editor.setFont(juce::Font(0.6f * (float)editor.getHeight()));
    editor.setText("Preset name");
    auto& combo = sheet.add(std::make_unique<juce::ComboBox>(), 200.0f, 80.0f, 200.0f, 26.0f);
    combo.addItem("English", 1);
    combo.addItem("Deutsch", 2);
    combo.setSelectedId(1, juce::dontSendNotification);
    auto& offCombo = sheet.add(std::make_unique<juce::ComboBox>(), 200.0f, 112.0f, 200.0f, 26.0f);
    offCombo.addItem("Disabled", 1);
    offCombo.setSelectedId(1, juce::dontSendNotification);
    offCombo.setEnabled(false);
    auto& label = sheet.add(std::make_unique<juce::Label>("", "Description"), 10.0f, 140.0f, 180.0f, 22.0f);
    label.setJustificationType(juce::Justification::centredLeft);
}

void drawWindowParts(juce::Graphics& g, quorin::PluginWindowsLookAndFeel& lookAndFeel, float scale,
                     juce::Colour background)
{
    // The window is never shown. It exists only to be passed to the look-and-feel's drawing calls
    // and to carry the title and background.
    juce::DocumentWindow window("Save Preset", background, juce::DocumentWindow::closeButton, false);
    window.setLookAndFeel(&lookAndFeel);
    const int w = juce::roundToInt(400 * scale), titleHeight = juce::roundToInt(26 * scale);
    const int h = juce::roundToInt(120 * scale);
    juce::Graphics::ScopedSaveState state(g);
    // The window parts start at (10, 175) in grid units. With a height of 120 they end at 295,
    // inside the sheet's 305.
    g.setOrigin(juce::roundToInt(10 * scale), juce::roundToInt(175 * scale));
    lookAndFeel.fillResizableWindowBackground(g, w, h, {}, window);
    lookAndFeel.drawResizableWindowBorder(g, w, h, {}, window);
    lookAndFeel.drawDocumentWindowTitleBar(window, g, w, titleHeight, 0, w, nullptr, false);
    // setOrigin translates from the current origin, so this moves to the window's bottom-right 20
    // by 20 square, where the corner resizer is drawn.
    g.setOrigin(w - 20, h - 20);
    lookAndFeel.drawCornerResizer(g, 20, 20, true, false);
    // The look-and-feel is detached before the window goes out of scope. The ScopedSaveState then
    // undoes both origin moves.
    window.setLookAndFeel(nullptr);
}
} // namespace

TEST(StyleSheetPng, WritesTheFlatAndWindowStylesAtTwoSizesInDarkAndLightColours)
{
    AlwaysForeground foreground;
    // As in an editor: the framework's base style is JUCE's default while the frame's styles draw.
    quorin::QuorinLookAndFeel defaultStyle;
    // Made default before any sheet exists, and reset at the end while defaultStyle is still in
    // scope.
    quorin::QuorinLookAndFeel::makeDefault(&defaultStyle);
    for (const auto* theme : quorin::test::sheetThemes)
    {
        for (float scale : {1.0f, 2.0f})
        {
            // For example, the theme name followed by "-2x" at scale 2.
            const auto suffix = juce::String(theme->name) + "-" + juce::String((int)scale) + "x";
            {
                quorin::QuorinFlatLookAndFeel flat;
                applyTheme(flat, *theme);
                Sheet sheet(scale);
                sheet.background = theme->background;
                sheet.setLookAndFeel(&flat);
                fillFlatSheet(sheet);
                // The tooltip display is given the foreground service and the source button.
                // timerCallback is then called by hand, so it takes the tooltip text at once
                // instead of waiting for its timer.
                auto tooltip = std::make_unique<ShowingTooltipDisplay>();
                tooltip->setForegroundService(foreground);
                juce::TextButton tipSource;
                tipSource.setTooltip("**Feedback** : how much of each echo returns into the delay");
                tooltip->shown = &tipSource;
                auto& shownTooltip = sheet.add(std::move(tooltip), 10.0f, 340.0f, 445.0f, 30.0f);
                shownTooltip.setColour(ids::tooltipDisplayBackgroundColourId,
                                       juce::Colours::black.withAlpha(0.25f));
                shownTooltip.timerCallback();
                // Components built before they had a parent take the sheet's colours now, as in an editor.
                sheet.sendLookAndFeelChange();
                // The sheet is sized only after all components are placed, because their bounds
                // come from the grid and not from the sheet's size.
                sheet.setSize(juce::roundToInt(530 * scale), juce::roundToInt(450 * scale));
                const auto image = sheet.render();
                sheet.expectEachComponentDraws(image);
                writePng(image, "flat-" + suffix);
                // The sheet drops the flat look-and-feel before the end of the scope destroys
                // flat.
                sheet.setLookAndFeel(nullptr);
            }
            {
                quorin::PluginWindowsLookAndFeel windows;
                Sheet sheet(scale);
                sheet.background = windows.findColour(ids::toolWindowBackgroundColourId);
                // Only the dark theme overrides the accent. The light theme keeps the windows
                // look-and-feel's own accent.
                if (theme == &quorin::test::darkSheetTheme)
                    windows.setAccentColour(theme->accent);
                sheet.setLookAndFeel(&windows);
                fillWindowsSheet(sheet);
                sheet.sendLookAndFeelChange();
                sheet.setSize(juce::roundToInt(420 * scale), juce::roundToInt(305 * scale));
                // Kept non-const because the window parts are drawn onto it after the
                // per-component check, so they are not part of that check.
                auto image = sheet.render();
                sheet.expectEachComponentDraws(image);
                {
                    juce::Graphics g(image);
                    drawWindowParts(g, windows, scale, sheet.background);
                }
                writePng(image, "windows-" + suffix);
                sheet.setLookAndFeel(nullptr);
            }
            {
                quorin::AboutAndPrefsLookAndFeel about;
                quorin::NumberSliderLookAndFeel numbers;
                quorin::TooltipBubbleLookAndFeel bubbleStyle;
                applyTheme(numbers, *theme);
                Sheet sheet(scale);
                sheet.background = theme->background;
                // This sheet has no look-and-feel of its own, so it draws with the default set
                // above. Each child is given its own look-and-feel instead.
                auto& tabs =
                    sheet.add(std::make_unique<juce::TabbedButtonBar>(juce::TabbedButtonBar::TabsAtTop),
                              10.0f, 10.0f, 300.0f, 30.0f);
                tabs.setLookAndFeel(&about);
                for (auto name : {"About", "Preferences", "Tips"})
                    tabs.addTab(name, juce::Colours::lightgrey, -1);
                tabs.setCurrentTabIndex(1);
                float x = 10.0f;
                for (bool centred : {false, true})
                {
                    auto& number = sheet.add(makeSlider(S::LinearHorizontal, S::TextBoxLeft, 120.5), x, 50.0f,
                                             120.0f, 28.0f);
                    // Widens the range that makeSlider set to 0 to 2000 in steps of 0.5. The plain
                    // slider shows 120.5 and the "centered" one shows 1250.
                    number.setRange(0.0, 2000.0, 0.5);
                    number.setValue(centred ? 1250.0 : 120.5, juce::dontSendNotification);
                    number.getProperties().set("centered", centred);
                    number.setLookAndFeel(&numbers);
                    x += 150.0f;
                }
                sheet.setSize(juce::roundToInt(320 * scale), juce::roundToInt(130 * scale));
                auto image = sheet.render();
                sheet.expectEachComponentDraws(image);
                {
                    juce::Graphics g(image);
                    // The bubble is never shown. It only carries the background and outline
                    // colours that drawBubble reads, for the scaled rectangle at (10, 90) that is
                    // 140 by 30.
                    juce::BubbleMessageComponent bubble;
                    bubble.setColour(juce::BubbleComponent::backgroundColourId, theme->field);
                    bubble.setColour(juce::BubbleComponent::outlineColourId, theme->text.withAlpha(0.5f));
                    bubbleStyle.drawBubble(g, bubble, {}, juce::Rectangle<float>(10, 90, 140, 30) * scale);
                    g.setColour(theme->text);
                    g.setFont(bubbleStyle.monoFont.withHeight(14.0f * scale));
                    g.drawText("12.5 ms", (juce::Rectangle<float>(10, 90, 140, 30) * scale).toNearestInt(),
                               juce::Justification::centred);
                }
                writePng(image, "about-numbers-" + suffix);
                // Clears each child's look-and-feel, as the other scopes do for the sheet.
                for (auto* child : sheet.getChildren())
                    child->setLookAndFeel(nullptr);
            }
        }
    }
    // Puts back JUCE's own default before defaultStyle goes out of scope.
    quorin::QuorinLookAndFeel::makeDefault(nullptr);
    // Checks one known output file in the PNG folder as evidence that writing worked.
    EXPECT_TRUE(pngFolder().getChildFile("flat-dark-1x.png").existsAsFile());
}
