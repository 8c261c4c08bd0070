#pragma once

#include "hosts/MessageLoop.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/XTestInput.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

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

    /** Waits until the server shows the editor, painted, and the window manager has given its
        window the keyboard focus, as it does to a new window: a hand-over after the first click
        would take the focus from the plug-in while the menu that click opened is up, and JUCE
        closes the menus of an application that loses the focus. */
    bool waitUntilShown()
    {
        const auto shown = [&]
        {
            const auto view = window.getViewWindow();
            if (view == 0 || !input.isViewable(view))
                return false;
            const auto focused = input.focusedWindow();
            if (focused == 0 || input.topLevelOf(focused) != input.topLevelOf(view))
                return false;
            const auto picture = area({0, 0, 900, 450});
            return quorin::test::pixelsOtherThan(picture, picture.getPixelAt(0, 0)) > 0;
        };
        const bool isShown = quorin::test::pumpUntil(shown);
        shownAt = editorOrigin();
        return isShown;
    }

    /** Where the editor's top-left corner is on the screen now: a window manager may move the
        window after it first shows it, so every input asks the server again. */
    juce::Point<int> editorOrigin() const
    {
        juce::Point<int> origin;
        input.screenPosition(window.getViewWindow(), origin.x, origin.y);
        return origin;
    }

    /** A click at a point of the editor. Sent at once, unless a menu the last input opened is not
        yet old enough to take it (see openMenu); returns once the server has handed the press and
        the release to the editor, also where a window manager holds presses through a grab of its
        own, so that the input after it follows it. */
    void clickAt(int x, int y, int button = XTestInput::left)
    {
        if (menuShownAt > 0.0)
        {
            // The menu was made before it showed.
            quorin::test::runUntilMenuTakesClicks(menuShownAt);
            menuShownAt = 0.0;
        }
        const auto origin = editorOrigin();
        EXPECT_TRUE(input.click(origin.x + x, origin.y + y, button))
            << "the server never took the click at " << x << "," << y << state();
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
        click's effect (a form, a page, a list) is on the screen, so the next input meets it. Then
        runs the loop until idle, so that what the click posted has run too.

        The sign is sound only where nothing but the click's effect can draw: not where the pointer
        lights a control up, not over a text field (its caret blinks, and it redraws as the focus
        comes and goes), and not under the menu the click chooses from (the editor draws there
        again as the menu closes, before the effect shows). Where the effect shows nothing else
        than that, wait for a sign of its own: a file, a parameter, or waitUntilShows(). */
    bool click(int x, int y, juce::Rectangle<int> sign, int button = XTestInput::left)
    {
        const auto before = area(sign);
        clickAt(x, y, button);
        const bool shown =
            quorin::test::pumpUntil([&] { return quorin::test::differingPixels(before, area(sign)) > 0; });
        quorin::MessageLoop::runUntilIdle();
        EXPECT_TRUE(shown) << "the click at " << x << "," << y << " showed nothing at " << sign.toString()
                           << state();
        return shown;
    }

    /** A click that opens a menu, waiting until the sign area (the entry the next click chooses)
        shows it. JUCE's menus take no click until 250 ms after they were made, so that the release
        of the click that opened one chooses nothing: a click sooner is dropped and the menu stays.
        The next click is held back until that time has passed since the menu showed. */
    bool openMenu(int x, int y, juce::Rectangle<int> entry, int button = XTestInput::left)
    {
        const bool shown = click(x, y, entry, button);
        menuShownAt = juce::Time::getMillisecondCounterHiRes();
        menuEntry = entry;
        menuEntryPicture = area(entry);
        return shown;
    }

    /** Waits until what the screen shows of an area of the editor satisfies the condition: a sign
        read from the picture as it is, which no earlier picture can make stale. */
    bool waitUntilShows(juce::Rectangle<int> editorArea, const std::function<bool(const juce::Image&)>& shows)
    {
        const bool shown = quorin::test::pumpUntil([&] { return shows(area(editorArea)); });
        if (!shown)
            ADD_FAILURE() << editorArea.toString() << " never showed what was awaited" << state();
        return shown;
    }

    /** Pixels darker than the given luminance (0 to 1): text and carets on the light faces of the
        editor's forms, lists and fields. */
    static int darkPixels(const juce::Image& picture, float below = 0.45f)
    {
        int count = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                count += picture.getPixelAt(x, y).getPerceivedBrightness() < below ? 1 : 0;
        return count;
    }

    /** The height of the tallest run of dark pixels in one column: a text field's caret spans the
        whole line, taller than any letter beside it. */
    static int tallestDarkColumn(const juce::Image& picture, float below = 0.45f)
    {
        int tallest = 0;
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            int run = 0;
            for (int y = 0; y < picture.getHeight(); ++y)
            {
                run = picture.getPixelAt(x, y).getPerceivedBrightness() < below ? run + 1 : 0;
                tallest = std::max(tallest, run);
            }
        }
        return tallest;
    }

    /** Waits until the keyboard focus is in the plug-in's view: keys typed before it would reach
        the window that had the focus. */
    bool waitForEditorFocus()
    {
        const bool focused =
            quorin::test::pumpUntil([&] { return input.focusedWindow() == window.getViewWindow(); });
        EXPECT_TRUE(focused) << "the focus stayed on " << input.focusedWindow() << ", not on the view "
                             << window.getViewWindow() << state();
        return focused;
    }

    /** Types into the editor once it holds the focus; the server hands the keys on in order, after
        the input before them. */
    void type(const std::string& text)
    {
        waitForEditorFocus();
        input.type(text);
    }

    /** What the server has when a wait ran out (the focus, the pointer and the windows under it),
        whether the entry of the last menu opened looks as it did and whether the editor has moved
        since it showed (either makes a click meant for the menu land elsewhere), with a
        picture of the whole screen saved for a person to look at. */
    std::string state()
    {
        int x = 0, y = 0;
        unsigned long topLevel = 0;
        input.pointer(x, y, topLevel);
        const auto origin = editorOrigin();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto name =
            "screen-signs-" +
            (test != nullptr ? juce::String(test->name()).replaceCharacter('/', '-') + "-" : "") +
            juce::String(++reports);
        quorin::test::writePng(HostEditorWindow::capture(input.rootWindow()), name);
        std::ostringstream text;
        text << "\n  the server: focus on " << input.focusedWindow() << " (top level "
             << input.topLevelOf(input.focusedWindow()) << "), the view " << window.getViewWindow()
             << " (top level " << input.topLevelOf(window.getViewWindow()) << ") at " << origin.x << ","
             << origin.y << " (at " << shownAt.x << "," << shownAt.y << " when it showed), the pointer at "
             << x << "," << y << " over " << topLevel << "; at "
             << (juce::int64)juce::Time::getMillisecondCounterHiRes() << " ms; the screen in " << name
             << ".png";
        if (!menuEntry.isEmpty())
            text << "; the entry of the last menu opened, at " << menuEntry.toString() << ", "
                 << (quorin::test::differingPixels(menuEntryPicture, area(menuEntry)) == 0
                         ? "looks as when the menu opened"
                         : "looks otherwise (the menu closed, or the entry is lit under the pointer)");
        return text.str();
    }

private:
    XTestInput& input;
    const HostEditorWindow& window;
    double menuShownAt = 0.0;
    // What the last menu opened showed where its next click chooses.
    juce::Rectangle<int> menuEntry;
    juce::Image menuEntryPicture;
    juce::Point<int> shownAt;
    int reports = 0;
};
} // namespace quorin::host::test
