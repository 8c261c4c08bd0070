#include "framework/editor/AboutWindow.h"

#include "framework/core/JuceListenerRegistration.h"

namespace quorin
{
AboutWindow::AboutWindow(const juce::String& title, juce::Colour background, juce::Component& contentToShow,
                         juce::Component& editorToFollow)
    : juce::DialogWindow(title, background, true, false), juce::ComponentMovementWatcher(&editorToFollow),
      content(contentToShow), editor(&editorToFollow)
{
    setContentNonOwned(&content, true);
    contentMouseRegistration = listenToMouse(content, this, true);
}

AboutWindow::~AboutWindow()
{
    // The movement watcher takes itself off the editor's listeners.
    clearContentComponent();
}

void AboutWindow::closeButtonPressed()
{
    setVisible(false);
}

void AboutWindow::mouseDown(const juce::MouseEvent& event)
{
    // Clicks on the window's own frame keep their usual meaning (dragging the title bar).
    if (event.eventComponent != &content && !content.isParentOf(event.eventComponent))
    {
        juce::DialogWindow::mouseDown(event);
        return;
    }
    exitModalState(0);
    closeButtonPressed();
}

void AboutWindow::visibilityChanged()
{
    juce::DialogWindow::visibilityChanged();
    if (isVisible())
        centreOnEditor();
}

void AboutWindow::componentMovedOrResized(bool, bool)
{
    centreOnEditor();
}

void AboutWindow::centreOnEditor()
{
    // The window's size is the content's plus its frame, set when the content was fitted:
    // centring with the content's alone would shrink the page by the frame at every move.
    if (editor != nullptr)
        centreAroundComponent(editor.get(), getWidth(), getHeight());
}
} // namespace quorin
