/*
 * Edits a breakpoint function inside a square inset by the margin, where x grows rightward and y
 * upward, both from 0 to 1. The mouse handlers hit-test through pointAt, which also records any
 * curve handle under the mouse, and then select, move, create or remove points through the
 * function and the undo manager. Selection, hover and handle are raw pointers to points the
 * function holds. Function notifications trigger an async update that drops the pointers no longer
 * in the function, and only then are the bubble and the paint refreshed. Painting reads a snapshot
 * copied under the function's lock.
 */
#include "framework/controls/FunctionComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/core/Param.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
FunctionComponent::FunctionComponent(QuorinFunction& functionToEdit, juce::UndoManager* undoManagerToUse,
                                     int marginInPixels)
    : undoManager(undoManagerToUse), function(functionToEdit), margin(juce::jmax(0, marginInPixels))
{
    // The bubble ignores the mouse, so hovering it cannot take mouse moves away from the editor.
    valueBubble = std::make_unique<PopupBubbleComponent>(this);
    valueBubble->setInterceptsMouseClicks(false, false);
    addChildComponent(*valueBubble);
    lookAndFeel = &getLookAndFeel();
    // Pushes the initial colours onto the bubble before anything is shown.
    colourChanged();
    // The registration is kept as a member so the destructor can end it before anything else is
    // torn down.
    functionRegistration = function.addListener(static_cast<QuorinFunction::Listener*>(this));
}

FunctionComponent::~FunctionComponent()
{
    // Waits for a notification in flight on another thread; none can trigger an update after this.
    functionRegistration.reset();
    // Drops an update that was triggered before the reset, so handleAsyncUpdate cannot run on a
    // component that is being destroyed.
    cancelPendingUpdate();
    valueBubble.reset();
}

void FunctionComponent::setRanges(float xMin, float xMax, float yMin, float yMax, const juce::String& unit)
{
    xMinimum = xMin;
    xMaximum = xMax;
    yMinimum = yMin;
    yMaximum = yMax;
    yUnit = unit;
    // The bubble text depends on the ranges and the unit, so it is rebuilt right away.
    updateValueDisplay();
}

void FunctionComponent::setEndPointsHidden(bool hidden)
{
    endPointsHidden = hidden;
    repaint();
}

void FunctionComponent::setCurveEditingEnabled(bool enabled)
{
    curveEditingEnabled = enabled;
    // Without this, a handle found earlier would stay draggable after editing is switched off.
    if (!enabled)
        curveHandlePoint = nullptr;
    repaint();
}

FunctionComponent::QuorinLookAndFeelMethods* FunctionComponent::findMethods()
{
    // Null when the look-and-feel is not a QuorinLookAndFeel; callers then fall back to defaults
    // or skip drawing.
    return dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
}

bool FunctionComponent::isDisabledHere() const
{
    return !isEnabled(); // false too while a parent is disabled
}

juce::Point<float> FunctionComponent::toUnitSquare(juce::Point<float> position) const
{
    // v and m are the drawable width and height inside the margin. With width 116 and margin 8, v
    // is 100, so a mouse x of 58 maps to (58 - 8) / 100 = 0.5. Positions are rounded to whole
    // pixels first, an empty inner area maps to 0, and the result is clamped to 0..1.
    const float v = (float)(getWidth() - 2 * margin), m = (float)(getHeight() - 2 * margin);
    const float x = v > 0.0f ? (float)(juce::roundToInt(position.x) - margin) / v : 0.0f;
    const float y = m > 0.0f ? 1.0f - (float)(juce::roundToInt(position.y) - margin) / m : 0.0f;
    return {juce::jlimit(0.0f, 1.0f, x), juce::jlimit(0.0f, 1.0f, y)};
}

//==================================================================================================
FunctionComponent::Point* FunctionComponent::pointAt(float x, float y)
{
    // Cleared on each call, so the handle always reflects the latest hit test only.
    curveHandlePoint = nullptr;
    float r = 5.0f;
    if (auto* methods = findMethods())
        r = (float)methods->getFunctionPointRadius(*this);
    // The hit radius is turned into unit-square fractions of the whole size: a radius of 5 in a
    // 200-pixel-wide component gives rx = 0.025.
    const float rx = getWidth() > 0 ? r / (float)getWidth() : 0.0f;
    const float ry = getHeight() > 0 ? r / (float)getHeight() : 0.0f;

    const juce::ScopedLock sl(function.getLock());
    const int n = function.getNumPoints();
    // With end points hidden, the first and last points cannot be hit; with only two points, last
    // is 0 and the loop does not run.
    const int first = endPointsHidden ? 1 : 0, last = endPointsHidden ? n - 2 : n - 1;
    for (int i = first; i <= last; ++i)
    {
        auto* p = function.getPoint(i);
        // A half-open box test; when boxes overlap, the lowest index wins.
        if (x - rx <= p->x && p->x < x + rx && y - ry <= p->y && p->y < y + ry)
            return p;
    }

    // Tried only when no point was hit. A segment's handle sits at the x-midpoint of its two
    // points, at the curve's height there, with a fixed tolerance of 0.05; the handle is named by
    // the segment's left point.
    if (curveEditingEnabled)
        for (int i = 1; i < n; ++i)
        {
            const float midX = (function.getPoint(i - 1)->x + function.getPoint(i)->x) / 2.0f;
            const float midY = function.getValueAt(midX);
            if (x - 0.05f <= midX && midX < x + 0.05f && y - 0.05f <= midY && midY < y + 0.05f)
            {
                curveHandlePoint = function.getPoint(i - 1);
                break;
            }
        }
    // Returns null even when a handle was found; callers read curveHandlePoint to learn that.
    return nullptr;
}

void FunctionComponent::selectPoint(Point* point)
{
    // Null is ignored, and a point already selected is not added twice.
    if (point != nullptr)
        selection.addIfNotAlreadyThere(point);
    repaint();
}

void FunctionComponent::deselectPoint(Point* point)
{
    selection.removeAllInstancesOf(point);
    repaint();
}

void FunctionComponent::deselectAll()
{
    selection.clearQuick();
    repaint();
}

void FunctionComponent::selectAll()
{
    {
        const juce::ScopedLock sl(function.getLock());
        const int n = function.getNumPoints();
        const int first = endPointsHidden ? 1 : 0, last = endPointsHidden ? n - 2 : n - 1;
        for (int i = first; i <= last; ++i)
            selection.addIfNotAlreadyThere(function.getPoint(i));
    }
    repaint();
}

void FunctionComponent::deleteSelectedPoints()
{
    // Walks backwards so that removeAndReturn does not shift entries still to be visited; the
    // selection ends up empty.
    for (int i = selection.size(); --i >= 0;)
    {
        auto* point = selection.removeAndReturn(i);
        function.removePoint(point, undoManager);
    }
    levelEndPoints();
    repaint();
}

void FunctionComponent::createPointAt(float x, float y)
{
    // The new point joins the selection, so a press that creates it can drag it right away.
    selectPoint(function.addPoint(x, y, undoManager));
    levelEndPoints();
}

void FunctionComponent::clearFunction()
{
    selection.clearQuick();
    function.clear(undoManager);
    levelEndPoints();
    repaint();
}

FunctionComponent::Point* FunctionComponent::selectPointAt(juce::Point<float> position, bool clearFirst)
{
    auto* point = pointAt(position.x, position.y);
    if (point != nullptr)
    {
        // The selection is cleared only when a point is hit; a miss leaves it as it was.
        if (clearFirst)
            deselectAll();
        selectPoint(point);
    }
    return point;
}

void FunctionComponent::levelEndPoints()
{
    // Hidden end points are kept at the height of their inner neighbours, so the flat ends follow
    // the first and last visible points. With three points, points 0 and 2 both take point 1's y.
    if (!endPointsHidden)
        return;
    const juce::ScopedLock sl(function.getLock());
    const int n = function.getNumPoints();
    if (n < 3)
        return;
    function.setY(0, function.getPoint(1)->y, undoManager);
    function.setY(n - 1, function.getPoint(n - 2)->y, undoManager);
}

juce::String FunctionComponent::getXValueText(float x)
{
    // Maps unit x into the owner's range: for a range of 0 to 1000, x = 0.25 gives the text for
    // 250, with 2 passed for the decimals.
    return formatParamValueText(xMinimum + (xMaximum - xMinimum) * x, 2);
}

juce::String FunctionComponent::getYValueText(float y)
{
    // Same mapping for y, with the unit appended after a space.
    return formatParamValueText(yMinimum + (yMaximum - yMinimum) * y, 2) + " " + yUnit;
}

void FunctionComponent::updateValueDisplay()
{
    // The hovered point may have left the function on another thread: read it only if it is there.
    const auto values = function.getPointValues(hoveredPoint);
    // No hovered point, or one that has left the function, hides the bubble.
    if (!values.has_value())
    {
        valueBubble->setVisible(false);
        return;
    }
    const int W = getWidth(), H = getHeight();
    int bx = juce::jlimit(0, W, juce::roundToInt((float)(W - 2 * margin) * values->x + (float)margin));
    int by =
        juce::jlimit(0, H, juce::roundToInt((float)(H - 2 * margin) * (1.0f - values->y) - (float)margin));
    // Keeps the anchor at least 10 pixels from the left and top edges and pulls it in from the
    // right and bottom. With W = 200 and margin 8, bx = 195 is capped to 174.
    bx = bx <= 9 ? 10 : juce::jmin(W - 2 * margin - 10, bx);
    by = by < 10 ? 10 : juce::jmin(juce::jmax(H - 10, 10), by);
    valueBubble->setVisible(true);
    valueBubble->showAt({bx, by}, getXValueText(values->x) + " : " + getYValueText(values->y));
}

//==================================================================================================
void FunctionComponent::mouseMove(const juce::MouseEvent& event)
{
    // A disabled editor neither hovers nor edits.
    if (isDisabledHere())
        return;
    const auto position = toUnitSquare(event.position);
    // The old hover and handle are compared with the new ones so that repainting happens only on a
    // change; a new hover also moves the bubble.
    auto* const oldHovered = hoveredPoint;
    auto* const oldHandle = curveHandlePoint;
    hoveredPoint = pointAt(position.x, position.y);
    if (hoveredPoint != oldHovered)
    {
        updateValueDisplay();
        repaint();
    }
    else if (curveHandlePoint != oldHandle)
    {
        // The cursor switches between crosshair and up-down as the mouse enters or leaves a
        // handle.
        updateMouseCursor();
        repaint(); // the handle under the mouse is drawn highlighted
    }
}

void FunctionComponent::mouseExit(const juce::MouseEvent&)
{
    hoveredPoint = nullptr;
    valueBubble->setVisible(false);
}

void FunctionComponent::mouseDown(const juce::MouseEvent& event)
{
    if (isDisabledHere())
        return;
    // Each press opens a new transaction, so the edits of this press and its drag undo as one
    // step.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction("function change");

    const auto position = toUnitSquare(event.position);
    hoveredPoint = pointAt(position.x, position.y);

    // The popup-menu click takes precedence; a point under the mouse only removes the create item
    // from the menu.
    if (event.mods.isPopupMenu())
        showMenu(position, hoveredPoint != nullptr);
    else if (hoveredPoint != nullptr)
    {
        // A shift-click on a selected point deselects it. A plain click keeps the selection, so
        // several points can be dragged together.
        if (isSelected(hoveredPoint))
        {
            if (event.mods.isShiftDown())
                deselectPoint(hoveredPoint);
        }
        else
        {
            if (!event.mods.isShiftDown())
                deselectAll();
            selectPoint(hoveredPoint);
        }
    }
    else if (curveHandlePoint != nullptr)
    {
        // The curve at the press is recorded; the drag then adds its offset to this value.
        if (const auto values = function.getPointValues(curveHandlePoint))
            dragStartCurve = values->curve;
    }
    else
    {
        if (!event.mods.isShiftDown())
            deselectAll();
        // A click on empty space creates a point there and hit-tests again, so the new point
        // becomes the hovered one and the bubble shows its values.
        createPointAt(position.x, position.y);
        hoveredPoint = pointAt(position.x, position.y);
        updateValueDisplay();
    }

    // Start positions of the selected points, read under the lock; points already gone from the
    // function are left out. Each drag step works from these, so offsets do not build up over the
    // steps.
    dragStartPositions.clearQuick();
    const juce::ScopedLock sl(function.getLock());
    for (auto* point : selection)
        if (const auto values = function.getPointValues(point))
            dragStartPositions.add({point, {values->x, values->y}});
}

void FunctionComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (isDisabledHere())
        return;
    // With an empty inner area there is nothing to map a drag onto.
    const float v = (float)(getWidth() - 2 * margin), m = (float)(getHeight() - 2 * margin);
    if (!(v > 0.0f) || !(m > 0.0f))
        return;
    // Offsets from the press in unit-square terms: moving 50 pixels right in a 100-pixel inner
    // width gives dx = 0.5. dy is negated because pixel y grows downward.
    const float dx =
        (float)(juce::roundToInt(event.position.x) - juce::roundToInt(event.mouseDownPosition.x)) / v;
    const float dy =
        -(float)(juce::roundToInt(event.position.y) - juce::roundToInt(event.mouseDownPosition.y)) / m;

    if (curveHandlePoint != nullptr)
    {
        // The bend changes by 0.005 per unit of dy, so dragging up the full inner height adds
        // 0.005 to the starting curve.
        function.setCurve(curveHandlePoint, dragStartCurve + 0.005f * dy, undoManager);
        return;
    }

    // Points removed meanwhile (another thread, an undo) are looked up and skipped by the function.
    for (const auto& start : dragStartPositions)
        if (selection.contains(start.point))
        {
            // Only points still selected move; x and y are each set from the start position plus
            // the offset.
            function.setX(start.point, start.position.x + dx, undoManager);
            function.setY(start.point, start.position.y + dy, undoManager);
        }
    // Keeps the hidden ends level while their neighbours move.
    levelEndPoints();
    updateValueDisplay();
}

void FunctionComponent::mouseUp(const juce::MouseEvent& event)
{
    // Repeats the hover hit test, since the points may have moved under the mouse.
    mouseMove(event);
}

void FunctionComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (isDisabledHere())
        return;
    const auto position = toUnitSquare(event.position);
    auto* point = pointAt(position.x, position.y);
    if (point == nullptr)
        return;
    // Without shift the whole selection is cleared. The point leaves the selection before it is
    // removed, so the selection never holds a removed point.
    if (!event.mods.isShiftDown())
        deselectAll();
    deselectPoint(point);
    function.removePoint(point, undoManager);
    levelEndPoints();
    // Another point may now lie under the mouse.
    hoveredPoint = pointAt(position.x, position.y);
    updateValueDisplay();
}

void FunctionComponent::showMenu(juce::Point<float> position, bool pointUnderMouse)
{
    menu.clear();
    // Creating is offered only when the click landed on empty space.
    if (!pointUnderMouse)
        menu.addItem(createPointItem, "Create new point");
    menu.addItem(deleteSelectedItem, "Delete selected points");
    menu.addSeparator();
    menu.addItem(selectAllItem, "Select all points");
    menu.addItem(deselectAllItem, "Unselect all points");
    menu.addSeparator();
    menu.addItem(clearItem, "Clear");

    // Turns the press position back into pixels so the menu opens where the click was; items are a
    // tenth of the component's height, and at least 10 pixels.
    const float v = (float)(getWidth() - 2 * margin), m = (float)(getHeight() - 2 * margin);
    const juce::Point<int> pixel(juce::roundToInt(position.x * v + (float)margin),
                                 juce::roundToInt((1.0f - position.y) * m + (float)margin));
    const auto options =
        juce::PopupMenu::Options()
            .withTargetComponent(this)
            .withTargetScreenArea(localAreaToGlobal(juce::Rectangle<int>(pixel.x, pixel.y, 1, 1)))
            .withParentComponent(this)
            .withStandardItemHeight(juce::jmax(10, (int)(0.1f * (float)getHeight())));
    // The SafePointer drops the choice if the component is deleted while the menu is open; the
    // position passed on is the press position in unit terms.
    menu.showMenuAsync(options,
                       [safe = juce::Component::SafePointer<FunctionComponent>(this), position](int id)
                       {
                           if (safe != nullptr)
                               safe->menuItemChosen(id, position);
                       });
}

void FunctionComponent::menuItemChosen(int itemId, juce::Point<float> position)
{
    switch (itemId)
    {
        case createPointItem:
            createPointAt(position.x, position.y);
            break;
        case deleteSelectedItem:
            deleteSelectedPoints();
            break;
        case selectAllItem:
            selectAll();
            break;
        case deselectAllItem:
            deselectAll();
            break;
        case clearItem:
            clearFunction();
            break;
        default:
            break;
    }
}

juce::MouseCursor FunctionComponent::getMouseCursor()
{
    // The normal cursor is shown outside the component and while it is disabled.
    if (!isMouseOver(true) || !isEnabled())
        return juce::MouseCursor::NormalCursor;
    if (curveHandlePoint != nullptr && !alwaysCrosshairCursor)
        return juce::MouseCursor::UpDownResizeCursor;
    return juce::MouseCursor::CrosshairCursor;
}

//==================================================================================================
void FunctionComponent::takePaintSnapshot()
{
    // Copies the points by value, along with their selection flags and the indexes of the hovered
    // point and the handle, all under one lock so they agree; -1 means none.
    const juce::ScopedLock sl(function.getLock());
    const int n = function.getNumPoints();
    paintPoints.clearQuick();
    paintSelected.clearQuick();
    paintHovered = paintCurveHandle = -1;
    for (int i = 0; i < n; ++i)
    {
        auto* point = function.getPoint(i);
        paintPoints.add(*point);
        paintSelected.add(selection.contains(point));
        if (point == hoveredPoint)
            paintHovered = i;
        if (point == curveHandlePoint)
            paintCurveHandle = i;
    }
    paintCurveFactor = function.getCurveFactor();
}

bool FunctionComponent::isPointSelected(int pointIndex) const
{
    // Reads the snapshot, not the live selection; an index out of range gives false.
    return paintSelected[pointIndex];
}

float FunctionComponent::getValueAt(float x) const
{
    // Evaluates the curve over the copied points, so drawing never takes the function's lock.
    return QuorinFunction::getValueAt(paintPoints.getRawDataPointer(), paintPoints.size(), x,
                                      paintCurveFactor);
}

void FunctionComponent::paint(juce::Graphics& g)
{
    auto* methods = findMethods();
    if (methods == nullptr)
        return;
    // Drawn from a copy: another thread may edit the function meanwhile.
    takePaintSnapshot();
    methods->drawFunctionBackground(g, *this);
    methods->drawFunctionCurve(g, *this, paintPoints.getRawDataPointer(), paintPoints.size());
    const int n = paintPoints.size();
    const int first = endPointsHidden ? 1 : 0, last = endPointsHidden ? n - 2 : n - 1;
    // Points are drawn under the same hidden-end rule as hit-testing.
    for (int i = first; i <= last; ++i)
        methods->drawFunctionPoint(g, *this, i, paintPoints[i]);
}

void FunctionComponent::colourChanged()
{
    using namespace ColourIds;
    // Until a look-and-feel defines these, the bubble keeps its own colours.
    passOwnOrLookAndFeelColour(*this, functionBubbleBackgroundColourId, *valueBubble,
                               juce::BubbleComponent::backgroundColourId);
    passOwnOrLookAndFeelColour(*this, functionBubbleOutlineColourId, *valueBubble,
                               juce::BubbleComponent::outlineColourId);
    passOwnOrLookAndFeelColour(*this, functionValueTextColourId, *valueBubble,
                               juce::TooltipWindow::textColourId);
    passOwnOrLookAndFeelColour(*this, functionValueTextColourId, *this, juce::TooltipWindow::textColourId);
    repaint();
}

void FunctionComponent::lookAndFeelChanged()
{
    auto& current = getLookAndFeel();
    // The bubble follows this component's look-and-feel.
    if (&valueBubble->getLookAndFeel() != &current)
        valueBubble->setLookAndFeel(&current);
    lookAndFeel = &current;
    colourChanged(); // the new look-and-feel's colours for what this component does not set itself
}

void FunctionComponent::enablementChanged()
{
    repaint();
}

//==================================================================================================
void FunctionComponent::functionChanged(QuorinFunction*)
{
    // Any thread: nothing of the component is touched here.
    triggerAsyncUpdate();
}

void FunctionComponent::pruneDeletedPoints()
{
    const juce::ScopedLock sl(function.getLock());
    // Drops each pointer that the function no longer holds, so the selection, the hover and the
    // handle never dangle when they are read.
    selection.removeIf([this](Point* p) { return !function.contains(p); });
    if (!function.contains(hoveredPoint))
        hoveredPoint = nullptr;
    if (!function.contains(curveHandlePoint))
        curveHandlePoint = nullptr;
}

void FunctionComponent::handleAsyncUpdate()
{
    // Pruning comes first because the bubble and the paint both read the hovered point and the
    // handle.
    pruneDeletedPoints();
    updateValueDisplay();
    repaint();
}
} // namespace quorin
