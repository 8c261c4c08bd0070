#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace quorin::test
{
/** Where tests write PNGs for people to look at: $QUORIN_PNG_DIR, else "pngs" next to the test home. */
inline juce::File pngFolder()
{
    if (auto* dir = std::getenv("QUORIN_PNG_DIR"))
        return juce::File(dir);
    if (auto* root = std::getenv("QUORIN_TEST_ROOT"))
        return juce::File(root).getSiblingFile("pngs");
    return testHome().getChildFile("pngs");
}

/** Pixels inside the area (the whole image when empty) whose colour is not the given one. */
inline int pixelsOtherThan(const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    area = area.isEmpty() ? image.getBounds() : area.getIntersection(image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y) != colour ? 1 : 0;
    return count;
}

/** Pixels that differ between two pictures (every pixel where their sizes differ): in a channel by
    more than the tolerance, which lets a repaint's edge smoothing through. */
inline int differingPixels(const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return juce::jmax(a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
    const auto differ = [tolerance](juce::Colour p, juce::Colour q)
    {
        return std::abs(p.getRed() - q.getRed()) > tolerance ||
               std::abs(p.getGreen() - q.getGreen()) > tolerance ||
               std::abs(p.getBlue() - q.getBlue()) > tolerance ||
               std::abs(p.getAlpha() - q.getAlpha()) > tolerance;
    };
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += differ(a.getPixelAt(x, y), b.getPixelAt(x, y)) ? 1 : 0;
    return count;
}

/** Writes the image as name.png into the PNG folder; a file that cannot be written, or a picture of
    one colour (nothing drawn), fails the test and gives false. */
inline bool writePng(const juce::Image& image, const juce::String& name)
{
    EXPECT_TRUE(image.isValid()) << name;
    if (!image.isValid())
        return false;
    EXPECT_GT(pixelsOtherThan(image, image.getPixelAt(0, 0)), 0) << name << ": a picture of one colour";
    auto folder = pngFolder();
    folder.createDirectory();
    auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    const bool written = out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
    EXPECT_TRUE(written) << file.getFullPathName();
    return written;
}

/** Runs body (lookAndFeel, size, suffix) with a fresh look-and-feel of the given type installed as the
    default, light and then dark (applyDark sets the dark colours), at each size. The suffix, such as
    "dark-900x750", names the PNGs. */
template <typename LookAndFeel, typename ApplyDark, typename Body>
void forEachThemeAndSize(std::initializer_list<juce::Point<int>> sizes, ApplyDark applyDark, Body body)
{
    for (bool dark : {false, true})
    {
        for (const auto size : sizes)
        {
            const auto suffix =
                juce::String(dark ? "dark-" : "light-") + juce::String(size.x) + "x" + juce::String(size.y);
            SCOPED_TRACE(suffix);
            LookAndFeel lookAndFeel;
            if (dark)
                applyDark(lookAndFeel);
            juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
            body(lookAndFeel, size, suffix);
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        }
    }
}
} // namespace quorin::test
