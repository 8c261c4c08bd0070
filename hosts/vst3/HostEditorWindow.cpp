#include "hosts/vst3/HostEditorWindow.h"

#include "hosts/vst3/ChildWindowResizer.h"
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/HostXWindows.h"
#include "hosts/vst3/WindowCapture.h"
#include "hosts/vst3/XErrorGuard.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <memory>

namespace quorin::host
{
bool HostEditorWindow::hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

HostEditorWindow::HostEditorWindow(juce::AudioPluginInstance& plugin, juce::Point<int> position, bool managed)
{
    setOpaque(true);
    if (!plugin.hasEditor() || !hasDisplay())
        return;
    XErrorGuard::install();
    editor.reset(plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    setBounds(editor->getBounds().withPosition(position));
    // Unmanaged unless asked, so that a window manager on the display cannot resize or maximise it.
    addToDesktop(managed
                     ? juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar
                     : juce::ComponentPeer::windowIsTemporary);
    addAndMakeVisible(*editor);
    editor->setTopLeftPosition(0, 0);
    editor->addComponentListener(this);
    setVisible(true);
    // The view attaches to the window once it is shown, and then tells its size.
    HeadlessHost::pump(50);
    setSize(editor->getWidth(), editor->getHeight());
}

HostEditorWindow::~HostEditorWindow()
{
    if (editor != nullptr)
    {
        // JUCE's embedding of the plug-in's window answers the window's configure events with
        // calls posted to the message queue that hold no guard: let them run while it still exists.
        setVisible(false);
        HeadlessHost::pump(40);
        // A configure event handled at the end of that pump leaves its call queued behind it.
        runQueuedCalls();
        detachEditor();
    }
    removeFromDesktop();
}

void HostEditorWindow::detachEditor()
{
    editor->removeComponentListener(this);
    removeChildComponent(editor.get());
    editor.reset();
}

void HostEditorWindow::focusHostWindow()
{
    if (auto* peer = getPeer())
        HostXWindows::focus((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
}

void HostEditorWindow::focusEditor()
{
    if (auto* peer = getPeer())
        HostXWindows::focus(
            HostXWindows::innermostChild((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle()));
}

unsigned long HostEditorWindow::getViewWindow() const
{
    auto* peer = getPeer();
    return editor != nullptr && peer != nullptr
               ? HostXWindows::innermostChild(
                     (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle())
               : 0;
}

void HostEditorWindow::closeFromTitleBar()
{
    if (editor == nullptr)
        return;
    if (auto* peer = getPeer())
        HostXWindows::destroy((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
    // The plug-in hears of its windows' end before the host detaches the view.
    HeadlessHost::pump(40);
    runQueuedCalls();
    detachEditor();
    removeFromDesktop();
}

void HostEditorWindow::runQueuedCalls()
{
    // The queue runs in order: once a call posted now has run, every call posted before it has.
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([done] { done->store(true); });
    for (int waited = 0; !done->load() && waited < 2000; waited += 5)
        HeadlessHost::pump(5);
}

juce::Rectangle<int> HostEditorWindow::getEditorBounds() const
{
    return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int>();
}

juce::Rectangle<int> HostEditorWindow::resizeEditor(int width, int height)
{
    if (editor == nullptr)
        return {};
    editor->setSize(width, height);
    HeadlessHost::pump(50);
    return getEditorBounds();
}

juce::Rectangle<int> HostEditorWindow::imposeEditorSize(int width, int height)
{
    if (editor == nullptr)
        return {};
    // JUCE's view window asks the plug-in before every resize, so the size goes past it: to the
    // window the view is attached to and to the plug-in's own window inside that one.
    setSize(width, height);
    for (auto* child : editor->getChildren())
        if (auto* embedded = dynamic_cast<juce::XEmbedComponent*>(child))
        {
            embedded->setBounds(0, 0, width, height);
            // A plug-in that still settles its own size after opening may undo the first resize.
            for (int attempt = 0; attempt < 10; ++attempt)
            {
                HeadlessHost::pump(40);
                if (ChildWindowResizer::resizeChildren(embedded->getHostWindowID(), width, height) == 0 &&
                    attempt > 0)
                    break;
            }
        }
    HeadlessHost::pump(100);
    return getLocalBounds();
}

juce::Image HostEditorWindow::snapshot()
{
    if (editor == nullptr || getPeer() == nullptr)
        return {};
    // The screen is read, so the window goes above any other one on the display.
    toFront(false);
    HeadlessHost::pump(300);
    return capture((unsigned long)(juce::pointer_sized_uint)getPeer()->getNativeHandle());
}

juce::Image HostEditorWindow::capture(unsigned long window)
{
    const auto pixels = WindowCapture::capture(window);
    if (pixels.width <= 0 || pixels.height <= 0)
        return {};
    juce::Image image(juce::Image::ARGB, pixels.width, pixels.height, false);
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            bitmap.setPixelColour(x, y,
                                  juce::Colour(pixels.argb[(size_t)y * (size_t)pixels.width + (size_t)x]));
    return image;
}

void HostEditorWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void HostEditorWindow::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    if (wasResized)
        setSize(component.getWidth(), component.getHeight());
}
} // namespace quorin::host
