#pragma once

#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"

#include <memory>

namespace quorin
{
/** A panel with a grab strip along its top: dragging the strip moves the panel (never resizing it)
    and, inside a drag-and-drop container, starts a drag described by the panel's name. */
class DraggableComponent : public juce::Component
{
public:
    using QuorinLookAndFeelMethods = DraggableComponentLookAndFeelMethods;

    DraggableComponent() = default;

    /** The child shown in the content area; not owned. */
    void setContent(juce::Component* newContent);
    juce::Component* getContent() const noexcept { return content; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    bool isDragging() const noexcept { return dragging; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseExit(const juce::MouseEvent&) override { repaint(); }
    juce::MouseCursor getMouseCursor() override;

private:
    bool acceptsMouse(const juce::MouseEvent& e) const;

    juce::Component* content = nullptr;
    juce::Rectangle<int> contentArea;
    bool dragging = false;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DraggableComponent)
};
} // namespace quorin
