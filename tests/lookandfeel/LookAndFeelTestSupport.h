#pragma once

#include "framework/editor/PluginEditor.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/StubProcessor.h"

#include <gtest/gtest.h>

namespace quorin::test
{
/** An editor of a given size, for the layouts that follow the enclosing editor. */
class StandInEditor : public PluginEditor
{
public:
    StandInEditor(PluginProcessor& processor, int width, int height) : PluginEditor(processor)
    {
        setSize(width, height);
    }
    void initialise() override {}
};

/** A processor and an editor that holds the component under test. */
struct EditorHost
{
    EditorHost(int width, int height) : editor(setUp(processor), width, height) {}
    ~EditorHost() { editor.removeAllChildren(); }

    StubProcessor processor;
    StandInEditor editor;

private:
    // The editor's frame needs the instance's preset managers, as every product sets them up.
    static PluginProcessor& setUp(PluginProcessor& p)
    {
        p.setUpPresetManagers();
        return p;
    }
};

/** Installs a QuorinLookAndFeel as JUCE's default for the test's life, as the editor frame does. */
struct DefaultLookAndFeel
{
    DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    ~DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    QuorinLookAndFeel lookAndFeel;
};

/** Pixels of an image whose alpha is above the threshold, within an area (the whole image by
    default). */
inline int countInkedPixels(const juce::Image& image, juce::Rectangle<int> area = {}, int threshold = 40)
{
    if (area.isEmpty())
        area = image.getBounds();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > threshold)
                ++count;
    return count;
}

inline juce::Image blankImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}
} // namespace quorin::test
