// The built Sorvel64.vst3's editor in a host window whose size the host imposes, as hosts do that
// resize a view to whatever their window gets without asking the plug-in (run under xvfb-run).
#include "tests/deliverables/SorvelEditorFixture.h"
#include "tests/support/PngOutput.h"

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
using Rect = juce::Rectangle<int>;

const juce::Colour black(0xff000000);

class SorvelEditorSizeTest : public quorin::host::test::SorvelEditorFixture
{
protected:
    /** From the first to the last pixel that is not black along a line of the image, as
        positions along it (x for a row, y for a column); empty when all are black. */
    static juce::Range<int> nonBlackRun(const juce::Image& image, juce::Point<int> from,
                                        juce::Point<int> step, int count)
    {
        int first = -1, last = -1;
        for (int i = 0; i < count; ++i)
        {
            const auto p = from + step * i;
            if (image.getBounds().contains(p) && image.getPixelAt(p.x, p.y) != black)
            {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        const int origin = step.x != 0 ? from.x : from.y;
        return first < 0 ? juce::Range<int>() : juce::Range<int>(origin + first, origin + last + 1);
    }

    /** Where the picture of a host window of width x height differs from the face drawn at face
        on black margins; empty when it does not. */
    static juce::String findLayoutProblems(const juce::Image& image, int width, int height, Rect face)
    {
        juce::String problems;
        const auto expect = [&problems](bool ok, const juce::String& what)
        {
            if (!ok)
                problems << what << "; ";
        };
        // A window wider than the test display shows only its part on the screen.
        const auto visible = image.getBounds();
        expect(visible.getHeight() == height, "picture height " + juce::String(visible.getHeight()));

        // The panels sit in the face as in an editor of the face's size: 10 pixels in from its
        // sides, between its header and its footer, with black beside them.
        const int h = face.getHeight();
        const int headerHeight = juce::roundToInt(0.13f * (float)h);
        const int footerHeight = juce::roundToInt(0.06f * (float)h);
        const auto panels = Rect(10, headerHeight, face.getWidth() - 20, h - headerHeight - footerHeight) +
                            face.getPosition();
        const auto row = nonBlackRun(image, {0, panels.getCentreY()}, {1, 0}, visible.getWidth());
        expect(row.getStart() == panels.getX() &&
                   row.getEnd() == std::min(panels.getRight(), visible.getRight()),
               "panels across " + juce::String(row.getStart()) + ".." + juce::String(row.getEnd()));
        const auto column =
            nonBlackRun(image, {panels.getX() + 1, panels.getY() - 3}, {0, 1}, panels.getHeight() + 6);
        expect(column == juce::Range<int>(panels.getY(), panels.getBottom()),
               "panels down " + juce::String(column.getStart()) + ".." + juce::String(column.getEnd()));

        // The margins around the face, but for the resize corner at the bottom right.
        juce::RectangleList<int> margins(Rect(0, 0, width, height));
        margins.subtract(face);
        margins.subtract(Rect(width - 24, height - 24, 24, 24));
        margins.clipTo(visible);
        for (const auto& margin : margins)
            for (int y = margin.getY(); y < margin.getBottom(); y += 5)
                for (int x = margin.getX(); x < margin.getRight(); x += 5)
                    if (image.getPixelAt(x, y) != black)
                        return problems + "margin not black at " + juce::String(x) + ", " + juce::String(y);
        return problems;
    }
};

TEST_F(SorvelEditorSizeTest, anImposedSizeShowsTheFaceAtTwoToOneCentredOnBlackMargins)
{
    struct Case
    {
        int width, height;
        Rect face;
    };
    // The largest 2:1 that fits, no larger than 1600 x 800, centred.
    const Case cases[] = {
        {1100, 766, {0, 108, 1100, 550}},
        {700, 500, {0, 75, 700, 350}},
        {2000, 800, {200, 0, 1600, 800}},
    };
    for (const bool dark : {false, true})
        for (const auto& c : cases)
        {
            const auto name = juce::String("sorvel-imposed-") + (dark ? "dark-" : "light-") +
                              juce::String(c.width) + "x" + juce::String(c.height);
            SCOPED_TRACE(name);
            ASSERT_TRUE(host.setInstancePreference("theme", dark ? "0" : "1"));
            HostEditorWindow window(*host.plugin(), {0, 0});
            ASSERT_TRUE(window.isOpen());
            EXPECT_EQ(window.imposeEditorSize(c.width, c.height), Rect(0, 0, c.width, c.height))
                << "the plug-in takes the size it is given";
            EXPECT_EQ(savedEditorSize(host), c.face.getBottomRight() - c.face.getPosition())
                << "the face's size is the one saved";

            // The screen is read until it shows the face laid out, or the tries are over.
            const auto image =
                window.snapshot([&c](const juce::Image& picture)
                                { return findLayoutProblems(picture, c.width, c.height, c.face).isEmpty(); });
            ASSERT_TRUE(image.isValid());
            quorin::test::writePng(image, name);
            EXPECT_EQ(findLayoutProblems(image, c.width, c.height, c.face), "");
        }
}

TEST_F(SorvelEditorSizeTest, theHostsSizeCheckAndReopeningStopAtTheSameLargestSize)
{
    {
        HostEditorWindow window(*host.plugin());
        ASSERT_TRUE(window.isOpen());
        EXPECT_EQ(window.resizeEditor(2400, 1200), Rect(0, 0, 1600, 800));
        EXPECT_EQ(window.resizeEditor(1900, 700), Rect(0, 0, 1400, 700));
        EXPECT_EQ(window.resizeEditor(1800, 1000), Rect(0, 0, 1600, 800));
    }
    EXPECT_EQ(savedEditorSize(host), juce::Point<int>(1600, 800));
    {
        HostEditorWindow window(*host.plugin());
        ASSERT_TRUE(window.isOpen());
        EXPECT_EQ(window.getEditorBounds(), Rect(0, 0, 1600, 800)) << "reopened";

        // An imposed size beyond the largest is saved as its face, which reopens unchanged.
        window.imposeEditorSize(1900, 1000);
        EXPECT_EQ(savedEditorSize(host), juce::Point<int>(1600, 800));
        window.imposeEditorSize(1100, 766);
    }
    EXPECT_EQ(savedEditorSize(host), juce::Point<int>(1100, 550));
    HostEditorWindow window(*host.plugin());
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.getEditorBounds(), Rect(0, 0, 1100, 550));
}
} // namespace

#endif
