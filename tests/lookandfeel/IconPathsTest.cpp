/*
 * Tests the icon path table and the look-and-feel pieces built on it. Each numbered icon's raw
 * stream is checked for its framing bytes and for reloading into a juce::Path that writes back the
 * same bytes. Further tests check that loading stops at the end marker, that scaled icons fit a
 * 2s-by-s box, and that out-of-range numbers give empty results. The last two tests cover the tick
 * shape and the icon button. Icons are numbered from 1 to IconPaths::numIcons inclusive, so the
 * loops start at 1, not 0.
 */
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "tests/lookandfeel/LookAndFeelTestSupport.h"

namespace quorin::test
{
TEST(IconPaths, EveryStreamIsAWellFormedPathStreamThatReloadsIdentically)
{
    for (int n = 1; n <= IconPaths::numIcons; ++n)
    {
        SCOPED_TRACE(n);
        const auto stream = IconPaths::getIconStream(n);
        // More than 12 bytes are required before either end is read, so the index arithmetic below
        // can never reach before the start of the data.
        ASSERT_GT(stream.getSize(), 12u);
        const auto* bytes = static_cast<const char*>(stream.getData());
        const auto size = stream.getSize();
        EXPECT_EQ(bytes[0], 'n');
        EXPECT_EQ(bytes[1], 'm');
        EXPECT_EQ(bytes[size - 4], 'c');
        EXPECT_EQ(bytes[size - 3], 'e');
        // writePathToStream does not write these two trailing zero bytes back, so the rewrite is
        // compared only against the first size - 2 bytes.
        EXPECT_EQ(bytes[size - 2], 0);
        EXPECT_EQ(bytes[size - 1], 0);

        const auto path = IconPaths::loadPathStream(stream.getData(), size);
        EXPECT_FALSE(path.isEmpty());
        EXPECT_TRUE(path.isUsingNonZeroWinding());
        juce::MemoryOutputStream rewritten;
        path.writePathToStream(rewritten);
        // For example, a 100-byte stream must rewrite to exactly 98 bytes, identical to the first
        // 98 of the original.
        EXPECT_EQ(rewritten.getDataSize(), size - 2);
        EXPECT_EQ(memcmp(rewritten.getData(), bytes, size - 2), 0);
    }
}

TEST(IconPaths, LoadingStopsAtTheEndMarker)
{
    auto stream = IconPaths::getIconStream(12);
    const auto expected = IconPaths::loadPathStream(stream.getData(), stream.getSize());
    // This segment would change the path if it were read; appending it after the end marker checks
    // that the loader ignores everything past it.
    const char garbage[] = {'l', 1, 2, 3, 4, 5, 6, 7, 8};
    stream.append(garbage, sizeof(garbage));
    const auto loaded = IconPaths::loadPathStream(stream.getData(), stream.getSize());
    // Comparing the string form as well as the bounds catches an extra segment even when it falls
    // inside the existing bounds.
    EXPECT_EQ(loaded.getBounds(), expected.getBounds());
    EXPECT_EQ(loaded.toString(), expected.toString());
}

TEST(IconPaths, ScaledIconsFitTheirBoxTouchingTwoEdgesAndCentredOnTheOtherAxis)
{
    for (int n = 1; n <= IconPaths::numIcons; ++n)
    {
        if (!IconPaths::isScaledIcon(n))
            continue;
        for (float s : {8.0f, 20.0f, 64.0f})
        {
            SCOPED_TRACE(juce::String(n) + " at " + juce::String(s));
            const auto bounds = IconPaths::getIconPath(n, s).getBounds();
            // The tolerance scales with the box: 0.008 at size 8 and 0.064 at size 64.
            const float tolerance = 0.001f * s;
            EXPECT_GE(bounds.getX(), -tolerance);
            EXPECT_GE(bounds.getY(), -tolerance);
            // The box is twice as wide as it is high: at s = 20 it spans 0..40 across and 0..20
            // down.
            EXPECT_LE(bounds.getRight(), 2.0f * s + tolerance);
            EXPECT_LE(bounds.getBottom(), s + tolerance);
            const bool touchesTopAndBottom =
                std::abs(bounds.getY()) < tolerance && std::abs(bounds.getBottom() - s) < tolerance;
            const bool touchesLeftAndRight =
                std::abs(bounds.getX()) < tolerance && std::abs(bounds.getRight() - 2.0f * s) < tolerance;
            // The fit keeps the aspect ratio, so the icon fills one axis and is centred on the
            // other; at s = 20, an icon touching top and bottom must have its centre at x = 20.
            EXPECT_TRUE(touchesTopAndBottom || touchesLeftAndRight);
            if (touchesTopAndBottom)
                EXPECT_NEAR(bounds.getCentreX(), s, tolerance);
            else
                EXPECT_NEAR(bounds.getCentreY(), s / 2.0f, tolerance);
        }
    }
}

TEST(IconPaths, IconNumbersOutsideTheListGiveEmptyResults)
{
    // iconPath36 below is the highest accessor exercised, and 37 is expected to fall outside the
    // list, as are 0 and negative numbers.
    for (int n : {0, -1, 37, 1000})
    {
        EXPECT_TRUE(IconPaths::getIconPath(n, 10.0f).isEmpty()) << n;
        EXPECT_EQ(IconPaths::getIconStream(n).getSize(), 0u) << n;
    }
    // A null pointer with a non-zero size must give an empty path.
    EXPECT_TRUE(IconPaths::loadPathStream(nullptr, 10).isEmpty());
    EXPECT_FALSE(IconPaths::iconPath01().isEmpty());
    EXPECT_FALSE(IconPaths::iconPath36(5.0f).isEmpty());
}

TEST(IconPaths, TickShapeFillsItsBoxExactly)
{
    QuorinLookAndFeel lf;
    for (float h : {1.0f, 16.0f})
    {
        const auto bounds = lf.getTickShape(h).getBounds();
        // The tick is inset 10% horizontally and 15% vertically; at h = 16 it spans x from 1.6 to
        // 14.4 and y from 2.4 to 13.6.
        EXPECT_NEAR(bounds.getX(), 0.1f * h, 1e-4f * h);
        EXPECT_NEAR(bounds.getY(), 0.15f * h, 1e-4f * h);
        EXPECT_NEAR(bounds.getWidth(), 0.8f * h, 1e-4f * h);
        EXPECT_NEAR(bounds.getHeight(), 0.7f * h, 1e-4f * h);
    }
}

TEST(IconPaths, IconButtonShowsItsImagesAndFiresOnMouseDown)
{
    // The icon button reads its colours through the default look-and-feel, so one is installed for
    // the whole test.
    DefaultLookAndFeel lf;
    juce::Component parent;
    // The over and down images take their colours from these parent colour ids, while the normal
    // image takes the colour passed to createIconButton.
    parent.setColour(ColourIds::headerIconOverColourId, juce::Colours::green);
    parent.setColour(ColourIds::headerIconDownColourId, juce::Colours::red);
    auto button = QuorinLookAndFeel::createIconButton(parent, IconPaths::iconPath10(), juce::Colours::blue);

    EXPECT_EQ(button->getParentComponent(), &parent);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->getTriggeredOnMouseDown());
    EXPECT_EQ(button->animator.getDurationMs(ComponentMouseAnimator::hoverIn), 90);
    EXPECT_EQ(button->animator.getDurationMs(ComponentMouseAnimator::press), 180);

    auto fillOf = [](const juce::Drawable* d)
    { return dynamic_cast<const juce::DrawablePath*>(d)->getFill().colour; };
    EXPECT_EQ(fillOf(button->getNormalImage()), juce::Colours::blue);
    EXPECT_EQ(fillOf(button->getOverImage()), juce::Colours::green);
    EXPECT_EQ(fillOf(button->getDownImage()), juce::Colours::red);
    button->setToggleState(true, juce::dontSendNotification);
    // With the toggle state on, the current image is the down image, so a toggled button shows the
    // down colour.
    EXPECT_EQ(fillOf(button->getCurrentImage()), juce::Colours::red);

    int clicks = 0;
    button->onClick = [&clicks] { ++clicks; };
    button->setBounds(0, 0, 20, 20);
    parent.setBounds(0, 0, 40, 40);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent right(source, {5.0f, 5.0f}, juce::ModifierKeys::rightButtonModifier, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, button.get(), button.get(), now, {5.0f, 5.0f}, now, 1,
                                 false);
    // A right-button press must not fire onClick.
    button->mouseDown(right);
    EXPECT_EQ(clicks, 0);
    const juce::MouseEvent left(source, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, button.get(), button.get(), now, {5.0f, 5.0f}, now, 1,
                                false);
    // Because the button triggers on mouse down, the left press alone fires exactly one click,
    // with no release needed.
    button->mouseDown(left);
    EXPECT_EQ(clicks, 1);
}
} // namespace quorin::test
