#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace quorin::test
{
/** Where tests write PNG files for people to look at: $QUORIN_PNG_DIR, else "pngs" next to the
    test home of the build, else inside this process's test home. */
inline juce::File pngFolder()
{
    if (auto* dir = std::getenv("QUORIN_PNG_DIR"))
        return juce::File(dir);
    if (auto* root = std::getenv("QUORIN_TEST_ROOT"))
        return juce::File(root).getSiblingFile("pngs");
    return testHome().getChildFile("pngs");
}

/** Writes the image as name.png into the PNG folder; false when the file cannot be written. */
inline bool writePng(const juce::Image& image, const juce::String& name)
{
    auto folder = pngFolder();
    folder.createDirectory();
    auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace quorin::test
