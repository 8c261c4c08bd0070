#pragma once

#include "hosts/MessageLoop.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/XTestInput.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorin::host::test
{
/**
    The signs a user's input to the plug-in's editor gives on the screen, for tests that click and
    type with the X server's test extension. The plug-in runs its own copy of JUCE, so the test
    cannot see its messages: it waits for what the screen or the X server shows instead, with a
    bound that only ends a hang, and never for a fixed time.
*/
class ScreenSigns
{
public:
    ScreenSigns(XTestInput& inputToUse, const HostEditorWindow& windowToWatch)
        : input(inputToUse), window(windowToWatch)
    {
    }

    /** Waits until the server shows the editor, painted, and takes its place on the screen. */
    bool waitUntilShown()
    {
        const auto shown = [&]
        {
            const auto view = window.getViewWindow();
            if (view == 0 || !input.isViewable(view))
                return false;
            const auto picture = area({0, 0, 900, 450});
            return quorin::test::pixelsOtherThan(picture, picture.getPixelAt(0, 0)) > 0;
        };
        return quorin::test::pumpUntil(shown);
    }

    /** Where the editor's top-left corner is on the screen now: a window manager may move the
        window after it first shows it, so every input asks the server again. */
    juce::Point<int> editorOrigin() const
    {
        juce::Point<int> origin;
        input.screenPosition(window.getViewWindow(), origin.x, origin.y);
        return origin;
    }

    /** A click at a point of the editor, sent at once. */
    void clickAt(int x, int y, int button = XTestInput::left)
    {
        const auto origin = editorOrigin();
        input.click(origin.x + x, origin.y + y, button);
    }

    /** What the screen shows of an area of the editor (its own coordinates). */
    juce::Image area(juce::Rectangle<int> editorArea) const
    {
        const auto screen = HostEditorWindow::capture(input.rootWindow());
        const auto origin = editorOrigin();
        return screen.getClippedImage(
            editorArea.translated(origin.x, origin.y).getIntersection(screen.getBounds()));
    }

    /** The area around a point of the editor where a control or a menu entry shows. */
    static juce::Rectangle<int> around(int x, int y) { return {x - 20, y - 6, 40, 12}; }

    /** Clicks at a point of the editor and waits until the sign area shows something else: the
        click's effect (a menu, a form, a selection) is on the screen, so the next input meets it.
        Then runs the loop until idle, so that what the click posted has run too. */
    bool click(int x, int y, juce::Rectangle<int> sign, int button = XTestInput::left)
    {
        const auto before = area(sign);
        clickAt(x, y, button);
        const bool shown =
            quorin::test::pumpUntil([&] { return quorin::test::differingPixels(before, area(sign)) > 0; });
        quorin::MessageLoop::runUntilIdle(hangRounds);
        EXPECT_TRUE(shown) << "the click at " << x << "," << y << " showed nothing at " << sign.toString();
        return shown;
    }

    /** Waits until the keyboard focus is in the plug-in's view: keys typed before it would reach
        the window that had the focus. */
    bool waitForEditorFocus()
    {
        const bool focused =
            quorin::test::pumpUntil([&] { return input.focusedWindow() == window.getViewWindow(); });
        EXPECT_TRUE(focused) << "the focus stayed on " << input.focusedWindow() << ", not on the view "
                             << window.getViewWindow();
        return focused;
    }

    /** Types into the editor once it holds the focus; the server hands the keys on in order, after
        the input before them. */
    void type(const std::string& text)
    {
        waitForEditorFocus();
        input.type(text);
    }

    static constexpr int hangRounds = 20000;

private:
    XTestInput& input;
    const HostEditorWindow& window;
};
} // namespace quorin::host::test
