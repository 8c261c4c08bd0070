#include "hosts/vst3/HostEditorWindow.h"

#include "hosts/MessageLoop.h"
#include "hosts/vst3/ChildWindowResizer.h"
#include "hosts/vst3/HostXWindows.h"
#include "hosts/vst3/WindowCapture.h"
#include "hosts/vst3/XErrorGuard.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorin::host
{
bool HostEditorWindow::hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

namespace
{
/** The editor of a closed window, waiting to be deleted. */
struct ClosingEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const juce::AudioProcessor* plugin = nullptr;
};

/** Rounds of the loop a closed editor waits: JUCE's embedding of the plug-in's window answers the
    window's configure events with calls posted to the message queue that hold no guard, and the
    plug-in hears of its windows' end through its own descriptors. */
constexpr int closingRounds = 8;

/** Rounds run after the loop ran dry before the screen is read: the plug-in paints from a timer of
    its own, a few milliseconds after it was asked to (a round idles a millisecond). */
constexpr int paintRounds = 20;

/** Time between two reads of a settling picture: more than twice the slowest step of what a plug-in
    may still be animating when the pointer has just left (a hover look fades in steps of 40 to
    50 ms), so that two reads alike mean its drawing has stopped. A wait, not a bound: a loaded
    machine only makes the span longer. */
constexpr double settleMs = 120.0;

/** While it lives the pointer lies off a window: one lying on it is moved to a corner of the screen
    outside it, and put back afterwards, so that the display stays as found, for a person at it and
    for the windows of other programs that the corner lies on. */
class PointerOff
{
public:
    explicit PointerOff(juce::Rectangle<int> window)
    {
        auto pointer = juce::Desktop::getInstance().getMainMouseSource();
        const auto was = pointer.getScreenPosition();
        if (!window.contains(was.roundToInt()))
            return;
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
        for (const auto corner :
             {screen.getTopLeft(), screen.getTopRight().translated(-1, 0),
              screen.getBottomLeft().translated(0, -1), screen.getBottomRight().translated(-1, -1)})
            if (!window.contains(corner))
            {
                pointer.setScreenPosition(corner.toFloat());
                leftAt = was;
                return;
            }
    }

    ~PointerOff()
    {
        if (!leftAt.has_value())
            return;
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition(*leftAt);
        HostXWindows::sync();
    }

    PointerOff(const PointerOff&) = delete;
    PointerOff& operator=(const PointerOff&) = delete;

private:
    std::optional<juce::Point<float>> leftAt;
};

/** A picture of the plug-in's drawing that has settled: not one colour all over (nothing drawn
    yet), and the same as the one read before it. */
bool isSettled(const juce::Image& picture, const juce::Image& before)
{
    if (!before.isValid() || before.getBounds() != picture.getBounds())
        return false;
    const juce::Image::BitmapData now(picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData then(before, juce::Image::BitmapData::readOnly);
    const auto first = now.getPixelColour(0, 0);
    bool drawn = false;
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
        {
            const auto pixel = now.getPixelColour(x, y);
            if (pixel != then.getPixelColour(x, y))
                return false;
            drawn = drawn || pixel != first;
        }
    return drawn;
}

/** Kept for the process: an editor never waits here past its host's unload (finishClosing). */
std::vector<std::shared_ptr<ClosingEditor>>& closing()
{
    static auto* editors = new std::vector<std::shared_ptr<ClosingEditor>>();
    return *editors;
}

void deleteClosing(const std::function<bool(const ClosingEditor&)>& which)
{
    std::vector<std::shared_ptr<ClosingEditor>> gone;
    auto& editors = closing();
    for (auto entry = editors.begin(); entry != editors.end();)
    {
        if (which(**entry))
        {
            gone.push_back(std::move(*entry));
            entry = editors.erase(entry);
        }
        else
            ++entry;
    }
    // Deleted outside the list: deleting an editor calls into the plug-in.
    gone.clear();
}

bool isClosing(const juce::AudioProcessor* plugin)
{
    const auto& editors = closing();
    return std::any_of(editors.begin(), editors.end(),
                       [plugin](const auto& e) { return plugin == nullptr || e->plugin == plugin; });
}
} // namespace

HostEditorWindow::HostEditorWindow(juce::AudioPluginInstance& plugin, juce::Point<int> position, bool managed)
{
    setOpaque(true);
    if (!plugin.hasEditor() || !hasDisplay())
        return;
    XErrorGuard::install();
    // The processor keeps one editor, so one still closing goes first. Inside a callback it may
    // not (its view's descriptors may be next in the dispatch): the window opens at the top level.
    if (isClosing(&plugin) && MessageLoop::isDispatching())
    {
        MessageLoop::atTopLevel(
            1,
            [window = juce::Component::SafePointer<HostEditorWindow>(this), &plugin, position, managed]
            {
                if (window != nullptr)
                    window->open(plugin, position, managed);
            });
        return;
    }
    open(plugin, position, managed);
}

void HostEditorWindow::open(juce::AudioPluginInstance& plugin, juce::Point<int> position, bool managed)
{
    deleteClosing([&plugin](const ClosingEditor& e) { return e.plugin == &plugin; });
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
    // The view attaches once the window is shown and then tells its size, which the window follows.
    editor->addComponentListener(this);
    setVisible(true);
    setSize(editor->getWidth(), editor->getHeight());
}

HostEditorWindow::~HostEditorWindow()
{
    if (editor != nullptr)
    {
        setVisible(false);
        retireEditor();
    }
    removeFromDesktop();
}

void HostEditorWindow::retireEditor()
{
    editor->removeComponentListener(this);
    removeChildComponent(editor.get());
    auto entry = std::make_shared<ClosingEditor>();
    entry->plugin = &editor->processor;
    entry->editor = std::move(editor);
    closing().push_back(entry);
    // Deleted at the top level of the loop: removing the view unregisters the plug-in's
    // descriptors, which JUCE's loop may be about to call within the dispatch that closed us.
    MessageLoop::atTopLevel(closingRounds,
                            [weak = std::weak_ptr<ClosingEditor>(entry)]
                            {
                                if (const auto e = weak.lock())
                                    deleteClosing([raw = e.get()](const ClosingEditor& c)
                                                  { return &c == raw; });
                            });
}

void HostEditorWindow::finishClosing(const juce::AudioProcessor* plugin)
{
    // At the top level the editors get their rounds; inside a callback they cannot, and go now.
    if (!MessageLoop::isDispatching())
        for (int round = 0; round < 4 * closingRounds && isClosing(plugin); ++round)
            MessageLoop::runRounds(1);
    deleteClosing([plugin](const ClosingEditor& e) { return plugin == nullptr || e.plugin == plugin; });
}

int HostEditorWindow::closingEditors()
{
    return (int)closing().size();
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
    // The plug-in hears of its windows' end in the rounds before the host removes the view.
    retireEditor();
    removeFromDesktop();
}

juce::Rectangle<int> HostEditorWindow::getEditorBounds() const
{
    return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int>();
}

juce::Rectangle<int> HostEditorWindow::resizeEditor(int width, int height)
{
    if (editor == nullptr)
        return {};
    // The plug-in answers within the call: the view asks it for its limits before it resizes.
    editor->setSize(width, height);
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
            // A plug-in that still settles its own size after opening may undo a resize: the size
            // holds once two resizes in a row, each after the loop handled what the plug-in made
            // of the one before, find every window at it already.
            for (int attempt = 0, alreadySized = 0; attempt < 50 && alreadySized < 2; ++attempt)
            {
                MessageLoop::runUntilIdle();
                alreadySized =
                    ChildWindowResizer::resizeChildren(embedded->getHostWindowID(), width, height) == 0
                        ? alreadySized + 1
                        : 0;
            }
        }
    MessageLoop::runUntilIdle();
    return getLocalBounds();
}

juce::Image HostEditorWindow::snapshot(const PictureCheck& shows, Until until, int tries, bool* covered)
{
    auto* peer = getPeer();
    if (editor == nullptr || peer == nullptr)
        return {};
    return pictureAtRest(
        *this, (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle(),
        []
        {
            MessageLoop::runUntilIdle();
            MessageLoop::runRounds(paintRounds);
        },
        shows, until, tries, covered);
}

juce::Image HostEditorWindow::pictureAtRest(juce::Component& hostWindow, unsigned long shown,
                                            const std::function<void()>& turnLoop, const PictureCheck& shows,
                                            Until until, int tries, bool* covered)
{
    const PointerOff pointerOff(hostWindow.getScreenBounds());
    juce::Image last, lastCovered;
    // A read counts against the last one the window showed only once settleMs have passed since.
    double nextReadAt = 0.0;
    for (int attempt = 0; attempt < tries && hostWindow.isOnDesktop(); ++attempt)
    {
        // The screen is read, so the window goes above any other one on the display.
        hostWindow.toFront(false);
        // The server has moved the pointer and raised the window before the plug-in's loop turns:
        // a host with a loop of its own may not have sent them yet.
        HostXWindows::sync();
        do
            turnLoop();
        while (juce::Time::getMillisecondCounterHiRes() < nextReadAt);
        bool coveredNow = false;
        auto picture = capture(shown, &coveredNow);
        if (!picture.isValid())
            continue;
        if (coveredNow)
        {
            lastCovered = std::move(picture);
            continue;
        }
        nextReadAt = juce::Time::getMillisecondCounterHiRes() + settleMs;
        const bool taken = until == Until::shown && shows != nullptr
                               ? shows(picture)
                               : isSettled(picture, last) && (shows == nullptr || shows(picture));
        last = std::move(picture);
        if (taken)
            break;
    }
    // A window that keeps itself above ours (a panel, a notification) still leaves a picture.
    if (covered != nullptr)
        *covered = !last.isValid() && lastCovered.isValid();
    return last.isValid() ? last : lastCovered;
}

juce::Image HostEditorWindow::capture(unsigned long window, bool* covered)
{
    const auto pixels = WindowCapture::capture(window);
    if (covered != nullptr)
        *covered = pixels.covered;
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
