/*
 * Tests the about page and the window that shows it. makePage builds a page with a title, three
 * links each drawn as an icon path, and a closing text. The first test checks the layout and
 * colours set through the look-and-feel by taking a snapshot. The second checks that each link
 * opens its own address through Launcher's replaceable launch function, and the third that
 * AboutWindow stays centred on the editor and closes on a click on the page.
 */
#include "framework/editor/AboutComponent.h"
#include "framework/editor/AboutWindow.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/services/Launcher.h"
#include "hosts/MessageLoop.h"
#include "tests/support/HandOvers.h"
#include "tests/support/PngOutput.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
AboutComponent makePage()
{
    juce::Path square, disc, diamond;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    disc.addEllipse(0.0f, 0.0f, 10.0f, 10.0f);
    diamond.addTriangle(5.0f, 0.0f, 10.0f, 5.0f, 0.0f, 5.0f);
    // The two triangles are the upper and lower halves of the diamond.
    diamond.addTriangle(0.0f, 5.0f, 10.0f, 5.0f, 5.0f, 10.0f);
    return AboutComponent("Sorvel", "A stereo delay",
                          {AboutComponent::Link{square, "site", "https://example.org/a"},
                           AboutComponent::Link{disc, "manual", "https://example.org/b?x=1&y=2"},
                           AboutComponent::Link{diamond, "news", "https://example.org/c"}},
                          "Made with care");
}

TEST(AboutComponent, TheLookAndFeelPlacesItsChildrenAndItsColoursComeFromTheAboutIds)
{
    QuorinLookAndFeel lookAndFeel;
    lookAndFeel.setColour(ColourIds::aboutBackgroundColourId, juce::Colour(0xff203040));
    lookAndFeel.setColour(ColourIds::aboutTextColourId, juce::Colour(0xffe0d0c0));
    auto page = makePage();
    page.setLookAndFeel(&lookAndFeel);
    page.setSize(350, 250);

    EXPECT_TRUE(page.isOpaque());
    EXPECT_EQ(page.getTitleLabel().findColour(juce::Label::textColourId), juce::Colour(0xffe0d0c0));
    EXPECT_FALSE(page.getTitleLabel().getBounds().isEmpty());
    EXPECT_FALSE(page.getClosingLabel().getBounds().isEmpty());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(page.getLinkButton(i).getBounds().isEmpty()) << i;
        EXPECT_TRUE(page.getLocalBounds().contains(page.getLinkButton(i).getBounds())) << i;
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(page.getLinkButton(i).getBounds().intersects(page.getLinkButton(j).getBounds()));
    }
    const auto image = page.createComponentSnapshot(page.getLocalBounds());
    // Pixel (2, 2) lies outside every child, so it shows the background alone.
    EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(0xff203040));
    for (int i = 0; i < 3; ++i)
    {
        // Each icon is drawn, light on the dark page.
        const auto centre = page.getLinkButton(i).getBounds().getCentre();
        // A bright pixel at the button centre on the dark background shows the icon was drawn.
        EXPECT_GT(image.getPixelAt(centre.x, centre.y).getBrightness(), 0.5f) << i;
    }
    // writePng saves the snapshot and reports whether the write succeeded.
    EXPECT_TRUE(test::writePng(image, "about-component"));

    page.setColour(ColourIds::aboutBackgroundColourId, juce::Colour(0x80203040));
    EXPECT_FALSE(page.isOpaque()) << "a see-through background is not opaque";
    page.setLookAndFeel(nullptr);
}

TEST(AboutComponent, EachLinkOpensItsOwnAddressWithoutAShell)
{
    juce::StringArray opened;
    Launcher::setLaunchFunction(
        [&](const juce::String& program, const juce::StringArray& arguments)
        {
            opened.add(program + " " + arguments.joinIntoString("|"));
            return true;
        });
    auto page = makePage();
    // The clicks come out of order, so the recorded order shows that each button opens its own
    // address.
    for (int i : {1, 0, 2})
        page.getLinkButton(i).triggerClick();
    // The launches are checked only after runHandOversSoFar has run what was handed over and
    // reports success.
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    // Clearing the function keeps later launches out of opened, a local that goes out of scope.
    Launcher::setLaunchFunction({});
    // The address containing & arrives whole as one argument after the program.
    EXPECT_EQ(opened,
              juce::StringArray({"xdg-open https://example.org/b?x=1&y=2", "xdg-open https://example.org/a",
                                 "xdg-open https://example.org/c"}));
}

void expectCentredOn(const juce::Component& window, const juce::Component& editor)
{
    // A tolerance of one pixel allows for integer rounding of the centres.
    const auto offset = window.getBounds().getCentre() - editor.getBounds().getCentre();
    EXPECT_LE(std::abs(offset.x), 1);
    EXPECT_LE(std::abs(offset.y), 1);
}

TEST(AboutWindow, StaysCentredOnTheEditorAndAClickOnThePageClosesIt)
{
    juce::Component host, editor;
    host.setBounds(0, 0, 1000, 800);
    host.addAndMakeVisible(editor);
    editor.setBounds(100, 100, 400, 300);
    juce::Component page;
    page.setSize(200, 100);
    {
        AboutWindow window("About", juce::Colours::black, page, editor);
        host.addChildComponent(window);
        // The window is at least the page's size, since it adds a frame around it.
        const auto size = window.getBounds().withZeroOrigin();
        EXPECT_GE(size.getWidth(), 200);
        EXPECT_GE(size.getHeight(), 100);

        window.setVisible(true);
        expectCentredOn(window, editor);
        EXPECT_EQ(window.getBounds().withZeroOrigin(), size);

        for (int move = 0; move < 3; ++move)
        {
            // The editor moves and shrinks; the window must follow its centre without resizing.
            editor.setBounds(150 + 40 * move, 120, 500 - 20 * move, 320);
            SCOPED_TRACE(move);
            expectCentredOn(window, editor);
            EXPECT_EQ(window.getBounds().withZeroOrigin(), size) << "the page keeps its size";
        }

        // Point (5, 5) in window coordinates falls on the frame, not on the page.
        window.mouseDown(test::mouseEventAt(window, {5.0f, 5.0f}));
        EXPECT_TRUE(window.isVisible()) << "a press on the frame is no click on the page";
        window.mouseDown(test::mouseEventAt(page, {5.0f, 5.0f}));
        EXPECT_FALSE(window.isVisible());
    }
    // Gone: the editor's moves no longer reach it.
    editor.setBounds(0, 0, 300, 300);
}
} // namespace
