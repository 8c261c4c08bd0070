/*
 * Lays out, paints and drags a panel. resized asks a QuorinLookAndFeel for the content area, or
 * takes the whole bounds, and the look-and-feel paints around and over the content. The mouse
 * handlers move the panel with a dragger that is held to its current size. Once a press has moved,
 * the drag raises the panel and, when a drag-and-drop container holds it, starts a drag named
 * after the panel.
 */
#include "framework/editor/DraggableComponent.h"

#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
void DraggableComponent::setContent(juce::Component* newContent)
{
    if (content != nullptr)
        removeChildComponent(content);
    content = newContent;
    if (content != nullptr)
        addAndMakeVisible(content);
    // Runs at once so a newly set child gets the content area now rather than at the next resize.
    resized();
}

void DraggableComponent::resized()
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        contentArea = static_cast<QuorinLookAndFeelMethods&>(*lookAndFeel).getDraggableHandleArea(*this);
    else
        contentArea = getLocalBounds();
    if (content != nullptr)
        content->setBounds(contentArea);
}

void DraggableComponent::paint(juce::Graphics& g)
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        static_cast<QuorinLookAndFeelMethods&>(*lookAndFeel).drawDraggableComponent(g, *this, contentArea);
}

void DraggableComponent::paintOverChildren(juce::Graphics& g)
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        static_cast<QuorinLookAndFeelMethods&>(*lookAndFeel).drawDraggableComponentOutline(g, *this);
}

bool DraggableComponent::acceptsMouse(const juce::MouseEvent& e) const
{
    // Only presses on the panel itself count, not ones bubbled up from the content child. A
    // disabled panel, or a disabled parent, ignores the mouse.
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled()) &&
           e.originalComponent == this;
}

void DraggableComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!acceptsMouse(e))
        return;
    dragging = false;
    dragger.startDraggingComponent(this, e);
    // Minimum and maximum are both the current size, so the dragger can move the panel but never
    // resize it.
    constrainer.setSizeLimits(getWidth(), getHeight(), getWidth(), getHeight());
    repaint();
}

void DraggableComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!acceptsMouse(e))
        return;
    dragger.dragComponent(this, e, &constrainer);
    // dragging is cleared on each press, so the raise and the container drag start at most once
    // per press.
    if (!dragging && e.mouseWasDraggedSinceMouseDown())
    {
        toFront(true);
        dragging = true;
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this))
        {
            // A cleared 1x1 image: the panel itself follows the dragger, so the container's drag
            // image shows nothing.
            juce::Image image(juce::Image::ARGB, 1, 1, true);
            container->startDragging(getName(), this, juce::ScaledImage(image, 1.0), false);
        }
    }
}

void DraggableComponent::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

juce::MouseCursor DraggableComponent::getMouseCursor()
{
    // The hand shows while dragging and over the grab area outside the content.
    if (isEnabled() && (dragging || !contentArea.contains(getMouseXYRelative())))
        return juce::MouseCursor::DraggingHandCursor;
    return juce::Component::getMouseCursor();
}
} // namespace quorin
