#include "framework/editor/KeyboardFocusRest.h"

#include "framework/controls/NonModalTopWindow.h"

namespace quorin
{
namespace
{
/** Whether the rest can take the focus without taking the system's keyboard focus from the host:
    only while the editor's window has it. */
bool canRest(juce::Component& rest)
{
    auto* peer = rest.getPeer();
    return rest.isShowing() && rest.isEnabled() && peer != nullptr && peer->isFocused();
}

/** JUCE's traverser, with the rest as the default control and left out of the Tab order. */
class FocusRestTraverser final : public juce::KeyboardFocusTraverser
{
public:
    explicit FocusRestTraverser(juce::Component& r) : rest(r) {}

    juce::Component* getDefaultComponent(juce::Component*) override
    {
        return canRest(rest) ? &rest : nullptr;
    }

    juce::Component* getNextComponent(juce::Component* current) override
    {
        auto* next = juce::KeyboardFocusTraverser::getNextComponent(current);
        return outlined(next == &rest ? juce::KeyboardFocusTraverser::getNextComponent(next) : next);
    }

    juce::Component* getPreviousComponent(juce::Component* current) override
    {
        auto* previous = juce::KeyboardFocusTraverser::getPreviousComponent(current);
        return outlined(previous == &rest ? juce::KeyboardFocusTraverser::getPreviousComponent(previous)
                                          : previous);
    }

    std::vector<juce::Component*> getAllComponents(juce::Component* parent) override
    {
        auto all = juce::KeyboardFocusTraverser::getAllComponents(parent);
        all.erase(std::remove(all.begin(), all.end(), &rest), all.end());
        return all;
    }

private:
    /** A control Tab brings the focus to shows where the focus is (the look-and-feel's ring). */
    static juce::Component* outlined(juce::Component* control)
    {
        if (control != nullptr)
            control->setHasFocusOutline(true);
        return control;
    }

    juce::Component& rest;
};
} // namespace

KeyboardFocusRest::KeyboardFocusRest(juce::Component& editorToWatch) : editor(editorToWatch)
{
    setComponentID("keyboardFocusRest");
    setWantsKeyboardFocus(true);
    setInterceptsMouseClicks(false, false);
    // Nothing for a screen reader: it only holds the focus.
    setAccessible(false);
    // First in the Tab order, so that Tab from here reaches the first control.
    setExplicitFocusOrder(1);
    // A tool window disables the editor's controls while it shows, not this: clicks in the tool
    // window leave their buttons for it too.
    getProperties().set(NonModalTopWindow::staysEnabledProperty, true);
    editor.addAndMakeVisible(this);
    editor.addMouseListener(&clickWatcher, true);
}

KeyboardFocusRest::~KeyboardFocusRest()
{
    editor.removeMouseListener(&clickWatcher);
    // Dropped here, while the rest is whole: a focused child's removal would have JUCE hand the
    // focus on through the editor's traverser, which is this one's.
    if (hasKeyboardFocus(false))
        giveAwayKeyboardFocus();
}

std::unique_ptr<juce::ComponentTraverser> KeyboardFocusRest::createTraverser()
{
    return std::make_unique<FocusRestTraverser>(*this);
}

void KeyboardFocusRest::takeFocusFromButtons()
{
    auto* focused = getCurrentlyFocusedComponent();
    if (focused == this || !canRest(*this))
        return;
    const bool button = dynamic_cast<juce::Button*>(focused) != nullptr && editor.isParentOf(focused);
    if (focused == nullptr || button)
        grabKeyboardFocus();
}
} // namespace quorin
