#pragma once

#include "framework/controls/PopupBubbleComponent.h"
#include "framework/controls/QuorinFunction.h"
#include "framework/core/ListenerRegistration.h"
#include "framework/lookandfeel/ControlLookAndFeelMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorin
{
/** The editor of a breakpoint function: select, drag, add and delete points and bend segments with
    the mouse, with a context menu and a bubble showing the hovered point's values. Every edit goes
    through the undo manager (when there is one) in a transaction named "function change".

    The function may be edited on other threads: its notifications only trigger an update on the
    message thread, which drops the selected, hovered and curve-handle points that have left the
    function before anything reads them. The function must outlive the component. */
class FunctionComponent : public juce::Component,
                          public juce::SettableTooltipClient,
                          public QuorinFunction::Listener,
                          public juce::AsyncUpdater,
                          private FunctionEditorView
{
public:
    using QuorinLookAndFeelMethods = FunctionComponentLookAndFeelMethods;
    using Point = QuorinFunction::Point;

    enum MenuItems
    {
        createPointItem = 1,
        deleteSelectedItem,
        selectAllItem,
        deselectAllItem,
        clearItem
    };

    FunctionComponent(QuorinFunction& function, juce::UndoManager* undoManager, int margin = 8);
    ~FunctionComponent() override;

    // Set-up by the owner.
    void setRanges(float xMinimum, float xMaximum, float yMinimum, float yMaximum, const juce::String& yUnit);
    void setEndPointsHidden(bool hidden);
    bool areEndPointsHidden() const { return endPointsHidden; }
    void setCurveEditingEnabled(bool enabled);
    /** Keeps the crosshair cursor over curve handles too. */
    void setAlwaysCrosshairCursor(bool always) { alwaysCrosshairCursor = always; }

    QuorinFunction& getFunction() const { return function; }

    /** The point at a position of the unit square, or null; also finds the curve handle there. */
    Point* pointAt(float x, float y);
    void selectPoint(Point* point);
    void deselectPoint(Point* point);
    void deselectAll();
    void selectAll();
    void deleteSelectedPoints();
    void createPointAt(float x, float y);
    void clearFunction();
    Point* selectPointAt(juce::Point<float> position, bool clearFirst);
    void levelEndPoints();
    void updateValueDisplay();

    bool isSelected(const Point* point) const { return selection.contains(const_cast<Point*>(point)); }
    const juce::Array<Point*>& getSelection() const { return selection; }
    Point* getHoveredPointObject() const { return hoveredPoint; }
    Point* getCurveHandle() const { return curveHandlePoint; }
    PopupBubbleComponent& getValueBubble() { return *valueBubble; }
    const juce::PopupMenu& getMenu() const { return menu; }
    /** What a chosen context-menu item does, with the press position in the unit square. */
    void menuItemChosen(int itemId, juce::Point<float> position);

    /** A pixel position mapped to the unit square (clamped). */
    juce::Point<float> toUnitSquare(juce::Point<float> position) const;

    virtual juce::String getYValueText(float y);
    virtual juce::String getXValueText(float x);

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics& g) override;
    void colourChanged() override;

    // QuorinFunction::Listener: any thread.
    void functionChanged(QuorinFunction* function) override;
    // juce::AsyncUpdater
    void handleAsyncUpdate() override;

private:
    // FunctionEditorView, read while painting from the snapshot taken for it.
    juce::Component& getEditorComponent() override { return *this; }
    int getMargin() const override { return margin; }
    bool isPointSelected(int pointIndex) const override;
    int getHoveredPoint() const override { return paintHovered; }
    int getCurveHandlePoint() const override { return paintCurveHandle; }
    bool isCurveEditingEnabled() const override { return curveEditingEnabled; }
    float getValueAt(float x) const override;

    bool isDisabledHere() const;
    QuorinLookAndFeelMethods* findMethods();
    void pruneDeletedPoints();
    void takePaintSnapshot();
    void showMenu(juce::Point<float> position, bool pointUnderMouse);

    juce::UndoManager* const undoManager;
    bool endPointsHidden = false;
    QuorinFunction& function;
    juce::Array<Point*> selection;
    Point* hoveredPoint = nullptr;
    Point* curveHandlePoint = nullptr;
    float xMinimum = 0.0f, xMaximum = 1.0f, yMinimum = 0.0f, yMaximum = 1.0f;
    juce::String yUnit;
    std::unique_ptr<PopupBubbleComponent> valueBubble;
    juce::PopupMenu menu;
    juce::WeakReference<juce::LookAndFeel> lookAndFeel;
    struct DragStart
    {
        Point* point;
        juce::Point<float> position;
    };
    juce::Array<DragStart> dragStartPositions;
    float dragStartCurve = 0.0f;
    const int margin;
    bool curveEditingEnabled = true;
    bool alwaysCrosshairCursor = false;

    // What the drawing reads, copied under the function's lock at the start of each paint.
    juce::Array<Point> paintPoints;
    juce::Array<bool> paintSelected;
    int paintHovered = -1;
    int paintCurveHandle = -1;
    float paintCurveFactor = 0.0f;
    // Reset first in the destructor: a notification from another thread triggers an update.
    ListenerRegistration functionRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FunctionComponent)
};
} // namespace quorin
