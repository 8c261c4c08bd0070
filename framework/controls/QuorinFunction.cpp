/*
 * An editable breakpoint function on x in [0, 1] with y in [0, 1] and a per-point curve in [-1,
 * 1]. The first and last points stay the ends. Each setter either applies the change directly,
 * under `lock`, and notifies, or hands an undoable action to the undo manager. That action
 * snapshots every point and replays the setter with no undo manager. Undo restores the snapshot
 * whole through setPoints. Evaluation finds the segment around x and bends it by the start point's
 * curve. State is written to and read from POINT children of an XML element.
 */
#include "framework/controls/QuorinFunction.h"

#include <cmath>

namespace quorin
{
namespace
{
void copyPoints(const juce::OwnedArray<FunctionPoint>& from, juce::OwnedArray<FunctionPoint>& to)
{
    // The destination is emptied first; every point is copied into a new object.
    to.clear();
    to.ensureStorageAllocated(from.size());
    for (auto* p : from)
        to.add(new FunctionPoint(*p));
}

bool isFinite(float v)
{
    return std::isfinite(v);
}
} // namespace

//==================================================================================================
QuorinFunction::PointSetAction::PointSetAction(QuorinFunction& f, int index, int k, float value)
    : function(f), pointIndex(index), kind(k), newValue(value)
{
    const juce::ScopedLock sl(function.lock);
    // The snapshot is taken under the lock, so it reflects one consistent point list.
    copyPoints(function.points, savedPoints);
}

QuorinFunction::PointSetAction::PointSetAction(QuorinFunction& f, const juce::OwnedArray<Point>& saved,
                                               int index, int k, float value)
    : function(f), pointIndex(index), kind(k), newValue(value)
{
    // A merged action keeps the earlier snapshot, so undoing it returns to before the first merged
    // edit.
    copyPoints(saved, savedPoints);
}

bool QuorinFunction::PointSetAction::perform()
{
    // The setters are called with no undo manager, so they apply, clamp and reorder directly. An
    // unknown kind changes nothing but still reports success.
    switch (kind)
    {
        case xKind:
            function.setX(pointIndex, newValue, nullptr);
            break;
        case yKind:
            function.setY(pointIndex, newValue, nullptr);
            break;
        case curveKind:
            function.setCurve(pointIndex, newValue, nullptr);
            break;
        default:
            break;
    }
    return true;
}

bool QuorinFunction::PointSetAction::undo()
{
    // Undo restores the whole snapshot rather than inverting the single change.
    function.setPoints(savedPoints);
    return true;
}

juce::UndoableAction* QuorinFunction::PointSetAction::createCoalescedAction(juce::UndoableAction* nextAction)
{
    auto* next = dynamic_cast<PointSetAction*>(nextAction);
    // Only further edits of this same point and kind merge: merging another point's edit would
    // leave the first edit out of the redo.
    if (next == nullptr || &next->function != &function || next->kind != kind ||
        next->pointIndex != pointIndex)
        return nullptr;
    // Edits of an end point, or of an index outside the snapshot, are not merged.
    if (next->pointIndex <= 0 || next->pointIndex >= savedPoints.size() - 1)
        return nullptr;
    // The merged action has the first snapshot and the newest value.
    return new PointSetAction(function, savedPoints, next->pointIndex, next->kind, next->newValue);
}

//==================================================================================================
QuorinFunction::PointInsertRemoveAction::PointInsertRemoveAction(QuorinFunction& f, int index, Point* point)
    : function(f), pointIndex(index), insertedPoint(point), isRemoval(point == nullptr)
{
    // This action snapshots the list too, and undo restores it the same way as PointSetAction.
    const juce::ScopedLock sl(function.lock);
    copyPoints(function.points, savedPoints);
}

bool QuorinFunction::PointInsertRemoveAction::perform()
{
    // A null point means removal. Insertion adds a fresh copy each time, so redo never reuses an
    // object the list has deleted.
    if (isRemoval)
        function.removePoint(pointIndex, nullptr);
    else
        function.insertPoint(pointIndex, new Point(*insertedPoint), nullptr);
    return true;
}

bool QuorinFunction::PointInsertRemoveAction::undo()
{
    function.setPoints(savedPoints);
    return true;
}

//==================================================================================================
QuorinFunction::QuorinFunction(const juce::String& tag, float firstY, float lastY, float factor,
                               bool constrain)
    : PresetStateManager(tag, {}), curveFactor(factor), constrainToNeighbours(constrain)
{
    // The ends are fixed at x 0 and 1; only their y values come from the arguments, clamped.
    points.add(new Point{0.0f, juce::jlimit(0.0f, 1.0f, firstY), 0.0f});
    points.add(new Point{1.0f, juce::jlimit(0.0f, 1.0f, lastY), 0.0f});
}

QuorinFunction::~QuorinFunction() = default;

void QuorinFunction::notifyChanged()
{
    // Listeners hear of the change before the preset state does.
    listeners.call([this](Listener& l) { l.functionChanged(this); });
    sendStateChanged();
}

bool QuorinFunction::isEndIndex(int index) const
{
    return index == 0 || index == points.size() - 1;
}

void QuorinFunction::setX(int index, float x, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    // The end points' x never moves, and a NaN or infinite x is ignored.
    if (!juce::isPositiveAndBelow(index, points.size()) || isEndIndex(index) || !isFinite(x))
        return;

    // Without the neighbour constraint a point may pass others, but never the end points.
    const float lower = constrainToNeighbours ? points[index - 1]->x : points.getFirst()->x;
    const float upper = constrainToNeighbours ? points[index + 1]->x : points.getLast()->x;
    // With neighbours at 0.2 and 0.5, an x of 0.7 becomes 0.5.
    const float bounded = x < lower ? lower : (x > upper ? upper : x);
    auto* point = points[index];
    // An unchanged value makes no undo action and sends no notification.
    if (bounded == point->x)
        return;

    if (undoManager != nullptr)
    {
        // The action's perform calls back here with no manager, which applies the clamping and
        // reordering below.
        undoManager->perform(new PointSetAction(*this, index, PointSetAction::xKind, bounded));
        return;
    }

    point->x = juce::jlimit(0.0f, 1.0f, bounded);
    int target = index;
    // This reordering matters only without the constraint. For example, with x values [0, 0.3,
    // 0.6, 1], moving index 1 to 0.8 finds no earlier larger x. It then finds 0.6 at index 2 below
    // 0.8 and moves the point there, giving [0, 0.6, 0.8, 1].
    for (int i = 1; i < index; ++i)
        if (points[i]->x > point->x)
        {
            target = i;
            break;
        }
    if (target == index)
        for (int i = points.size() - 2; i > index; --i)
            if (points[i]->x < point->x)
            {
                target = i;
                break;
            }
    if (target != index)
        points.move(index, target);
    notifyChanged();
}

void QuorinFunction::setX(Point* point, float x, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    setX(indexOf(point), x, undoManager);
}

void QuorinFunction::setY(int index, float y, juce::UndoManager* undoManager)
{
    setValue(index, PointSetAction::yKind, y, undoManager);
}

void QuorinFunction::setY(Point* point, float y, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    setY(indexOf(point), y, undoManager);
}

void QuorinFunction::setCurve(int index, float curve, juce::UndoManager* undoManager)
{
    setValue(index, PointSetAction::curveKind, curve, undoManager);
}

void QuorinFunction::setValue(int index, int kind, float value, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    if (!juce::isPositiveAndBelow(index, points.size()) || !isFinite(value))
        return;
    const bool isY = kind == PointSetAction::yKind;
    // The reference picks which field the edit writes.
    float& stored = isY ? points[index]->y : points[index]->curve;
    // y is clamped to [0, 1] and curve to [-1, 1], so a curve of 1.5 stores 1.
    const float clamped = juce::jlimit(isY ? 0.0f : -1.0f, 1.0f, value);
    // The check uses the clamped value, so asking for y 2 when y is already 1 does nothing.
    if (clamped == stored)
        return;
    // The action carries the value as asked; it is clamped when applied.
    if (undoManager != nullptr)
    {
        undoManager->perform(new PointSetAction(*this, index, kind, value));
        return;
    }
    stored = clamped;
    notifyChanged();
}

void QuorinFunction::setCurve(Point* point, float curve, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    setCurve(indexOf(point), curve, undoManager);
}

QuorinFunction::Point* QuorinFunction::addPoint(float x, float y, juce::UndoManager* undoManager)
{
    if (!isFinite(x) || !isFinite(y))
        return nullptr;
    // Clamping happens before the search, so an x of 1.3 is placed as 1.
    x = juce::jlimit(0.0f, 1.0f, x);
    y = juce::jlimit(0.0f, 1.0f, y);
    const juce::ScopedLock sl(lock);
    int index = points.size();
    // The new point goes before the first point with an x at least as large. With [0, 0.5, 1],
    // adding x 0.5 lands at index 1, before the existing 0.5. Adding x 0 gets index 0, which the
    // clamp below moves to 1.
    for (int i = 0; i < points.size(); ++i)
        if (points[i]->x >= x)
        {
            index = i;
            break;
        }
    // The end points stay the ends: a point at or beyond them goes just inside.
    if (points.size() >= 2)
        index = juce::jlimit(1, points.size() - 1, index);
    return insertPoint(index, new Point{x, y, 0.0f}, undoManager);
}

QuorinFunction::Point* QuorinFunction::addPoint(juce::Point<float> xy, juce::UndoManager* undoManager)
{
    return addPoint(xy.x, xy.y, undoManager);
}

QuorinFunction::Point* QuorinFunction::insertPoint(int index, Point* point, juce::UndoManager* undoManager)
{
    if (point == nullptr)
        return nullptr;
    const juce::ScopedLock sl(lock);
    // An out-of-range index is clamped to insert at one end of the list.
    index = juce::jlimit(0, points.size(), index);
    if (undoManager != nullptr)
    {
        undoManager->perform(new PointInsertRemoveAction(*this, index, point));
        // With an undo manager, the returned pointer is the copy the action inserted, not the
        // point that was passed in.
        return points[index];
    }
    points.insert(index, point);
    notifyChanged();
    return point;
}

void QuorinFunction::removePoint(int index, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    // End points and out-of-range indices are never removed.
    if (!juce::isPositiveAndBelow(index, points.size()) || isEndIndex(index))
        return;
    if (undoManager != nullptr)
    {
        undoManager->perform(new PointInsertRemoveAction(*this, index, nullptr));
        return;
    }
    points.remove(index);
    notifyChanged();
}

void QuorinFunction::removePoint(Point* point, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    const int index = indexOf(point);
    if (index >= 0)
        removePoint(index, undoManager);
}

void QuorinFunction::clear(juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl(lock);
    // Index 1 is removed size - 2 times, leaving only the ends. With an undo manager, each removal
    // is its own action in the current transaction. The final notification is sent even when
    // nothing was removed.
    for (int i = points.size() - 2; i > 0; --i)
        removePoint(1, undoManager);
    notifyChanged();
}

void QuorinFunction::setPoints(const juce::OwnedArray<Point>& saved)
{
    const juce::ScopedLock sl(lock);
    // The copies are made before the old points go, so no new point takes the address of an old
    // one that an editor may still hold.
    juce::OwnedArray<Point> copies;
    copyPoints(saved, copies);
    // After the swap, the old points are deleted with `copies`, and only after the new ones exist.
    points.swapWith(copies);
    copies.clear();
    notifyChanged();
}

float QuorinFunction::getValueAt(float x) const
{
    const juce::ScopedLock sl(lock);
    // The points are contiguous objects only in a copy; evaluate on the live objects directly.
    const int n = points.size();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return points[0]->y;
    // c is the first interior point whose x is at least x, or the last point; the segment runs
    // from c - 1 to c.
    int c = n - 1;
    for (int i = 1; i <= n - 2; ++i)
        if (points[i]->x >= x)
        {
            c = i;
            break;
        }
    // The two points are copied into a contiguous array for the static overload, which with n = 2
    // uses exactly that segment.
    const Point pair[2] = {*points[c - 1], *points[c]};
    return getValueAt(pair, 2, x, curveFactor);
}

float QuorinFunction::getValueAt(const Point* pts, int n, float x, float factor)
{
    if (pts == nullptr || n <= 0)
        return 0.0f;
    if (n == 1)
        return pts[0].y;

    int c = n - 1;
    for (int i = 1; i <= n - 2; ++i)
        if (pts[i].x >= x)
        {
            c = i;
            break;
        }
    const auto& p0 = pts[c - 1];
    const auto& p1 = pts[c];
    // A segment of zero or negative width gives t = 0, so its start y is returned. t is not
    // clamped for an x outside the segment.
    const float t = p1.x <= p0.x ? 0.0f : (x - p0.x) / (p1.x - p0.x);
    const float k = p0.curve;

    float s = t;
    if (k != 0.0f && p0.y != p1.y)
    {
        // The exponent grows with the curve's size. For example, a curve of 0.5 with a factor of 4
        // gives e = 3. On a rising segment with a positive curve, the else branch gives s = 1 - (1
        // - t)^3, so t = 0.5 yields 0.875.
        const float e = std::abs(k) * factor + 1.0f;
        if ((k > 0.0f && p0.y > p1.y) || (k < 0.0f && p0.y < p1.y))
            s = std::pow(t, e);
        else
            s = 1.0f - std::pow(1.0f - t, e);
    }
    return p0.y + (p1.y - p0.y) * s;
}

bool QuorinFunction::contains(const Point* point) const
{
    return indexOf(point) >= 0;
}

int QuorinFunction::indexOf(const Point* point) const
{
    const juce::ScopedLock sl(lock);
    // A null pointer, or one not in the list, gives -1.
    if (point == nullptr)
        return -1;
    for (int i = 0; i < points.size(); ++i)
        if (points.getUnchecked(i) == point)
            return i;
    return -1;
}

juce::Array<QuorinFunction::Point> QuorinFunction::getPoints() const
{
    const juce::ScopedLock sl(lock);
    juce::Array<Point> copy;
    copy.ensureStorageAllocated(points.size());
    for (auto* p : points)
        copy.add(*p);
    return copy;
}

int QuorinFunction::getNumPoints() const
{
    const juce::ScopedLock sl(lock);
    return points.size();
}

QuorinFunction::Point* QuorinFunction::getPoint(int index) const
{
    const juce::ScopedLock sl(lock);
    // An index out of range yields null from the OwnedArray.
    return points[index];
}

std::optional<QuorinFunction::Point> QuorinFunction::getPointValues(const Point* point) const
{
    const juce::ScopedLock sl(lock);
    // The values are copied only while the point is still in the list.
    if (!contains(point))
        return std::nullopt;
    return *point;
}

float QuorinFunction::getCurveFactor() const
{
    const juce::ScopedLock sl(lock);
    return curveFactor;
}

void QuorinFunction::setCurveFactor(float factor)
{
    const juce::ScopedLock sl(lock);
    if (!isFinite(factor) || factor == curveFactor)
        return;
    curveFactor = factor;
    notifyChanged();
}

bool QuorinFunction::isConstrainedToNeighbours() const
{
    const juce::ScopedLock sl(lock);
    return constrainToNeighbours;
}

void QuorinFunction::setConstrainToNeighbours(bool shouldConstrain)
{
    const juce::ScopedLock sl(lock);
    // Changing the constraint sends no notification and does not reorder existing points.
    constrainToNeighbours = shouldConstrain;
}

ListenerRegistration QuorinFunction::addListener(Listener* listener)
{
    const juce::ScopedLock sl(lock);
    // When the registration ends, it calls removeListener on this function.
    return ListenerRegistration::addTo(listeners, listener, *this,
                                       [](QuorinFunction& f, Listener* l) { f.removeListener(l); });
}

void QuorinFunction::removeListener(Listener* listener)
{
    const juce::ScopedLock sl(lock);
    listeners.remove(listener);
}

//==================================================================================================
void QuorinFunction::writeStateToXml(juce::XmlElement& element)
{
    const juce::ScopedLock sl(lock);
    for (auto* p : points)
    {
        auto* child = element.createNewChildElement("POINT");
        child->setAttribute("x", formatValue(p->x));
        child->setAttribute("y", formatValue(p->y));
        child->setAttribute("curve", formatValue(p->curve));
    }
}

void QuorinFunction::readStateFromXml(juce::XmlElement& element)
{
    // Values from a file: non-finite or out-of-range values never reach the points, and the result
    // keeps the points sorted with the end points at the ends.
    juce::OwnedArray<Point> read;
    for (auto* child : element.getChildWithTagNameIterator("POINT"))
    {
        // A missing attribute reads as 0.
        const auto x = (float)child->getDoubleAttribute("x");
        const auto y = (float)child->getDoubleAttribute("y");
        const auto curve = (float)child->getDoubleAttribute("curve");
        if (!isFinite(x) || !isFinite(y) || !isFinite(curve))
            continue;
        read.add(new Point{juce::jlimit(0.0f, 1.0f, x), juce::jlimit(0.0f, 1.0f, y),
                           juce::jlimit(-1.0f, 1.0f, curve)});
    }
    // With fewer than two usable points, the current points stay as they are.
    if (read.size() < 2)
        return;
    // The stable sort keeps points with equal x in file order.
    std::stable_sort(read.begin(), read.end(), [](const Point* a, const Point* b) { return a->x < b->x; });
    setPoints(read);
}
} // namespace quorin
