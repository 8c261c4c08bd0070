#pragma once

#include "framework/editor/PluginEditor.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/StubProcessor.h"
#include "tests/support/XErrorHandler.h"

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
    DefaultLookAndFeel() { QuorinLookAndFeel::makeDefault(&lookAndFeel); }
    ~DefaultLookAndFeel() { QuorinLookAndFeel::makeDefault(nullptr); }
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

/** Puts a component in a window of its own and moves, presses and releases the mouse over it
    through the window's peer, so that the events reach it, its children and every mouse listener
    as the system's would. */
class DesktopMouse
{
public:
    explicit DesktopMouse(juce::Component& target) : component(target)
    {
        component.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        component.setVisible(true);
    }
    ~DesktopMouse()
    {
        send({-10.0f, -10.0f}, {});
        component.removeFromDesktop();
    }

    void move(juce::Point<float> position) { send(position, {}); }
    void press(juce::Point<float> position,
               juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        send(position, juce::ModifierKeys(button));
    }
    void release(juce::Point<float> position) { send(position, {}); }

private:
    void send(juce::Point<float> position, juce::ModifierKeys mods)
    {
        // The pointer itself goes there too: hover tests read its live position.
        juce::Desktop::setMousePosition(component.localPointToGlobal(position).roundToInt());
        if (auto* peer = component.getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation,
                                   juce::Time::currentTimeMillis());
    }

    // Xlib's default handler would end the process on the harmless errors of a window opened
    // without a window manager.
    ScopedXErrorHandler xErrors;
    juce::Component& component;
};

inline juce::Image blankImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}
} // namespace quorin::test
