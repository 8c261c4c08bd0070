#pragma once

#include "framework/core/PresetStateManager.h"
#include "framework/lookandfeel/ControlLookAndFeelMethods.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace quorin
{
/** A breakpoint function on the unit square: points sorted by x, joined by straight or curved
    segments. Any thread may edit or evaluate it; a re-entrant lock serialises them, and listeners
    are told on the editing thread while the lock is held (so a listener must never wait for another
    thread that needs the function). Every edit can be recorded by an undo manager. */
class QuorinFunction : public PresetStateManager
{
public:
    using Point = FunctionPoint;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void functionChanged(QuorinFunction* function) = 0;
    };

    /** Moves a point, changes its y or bends its segment; the edits of one point and kind within a
        transaction merge into one step. */
    class PointSetAction : public juce::UndoableAction
    {
    public:
        enum Kind
        {
            xKind = 0,
            yKind = 1,
            curveKind = 2
        };

        PointSetAction(QuorinFunction& function, int pointIndex, int kind, float newValue);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 10; }
        juce::UndoableAction* createCoalescedAction(juce::UndoableAction* nextAction) override;

        QuorinFunction& function;
        juce::OwnedArray<Point> savedPoints;
        const int pointIndex;
        const int kind;
        const float newValue;

    private:
        PointSetAction(QuorinFunction& function, const juce::OwnedArray<Point>& saved, int pointIndex,
                       int kind, float newValue);
    };

    /** Adds a point (when one is given) or removes the point at the index. */
    class PointInsertRemoveAction : public juce::UndoableAction
    {
    public:
        PointInsertRemoveAction(QuorinFunction& function, int pointIndex, Point* insertedPoint);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 10; }

        QuorinFunction& function;
        const int pointIndex;
        const std::unique_ptr<Point> insertedPoint;
        juce::OwnedArray<Point> savedPoints;
        const bool isRemoval;
    };

    /** Starts with two end points at x 0 and 1. */
    explicit QuorinFunction(const juce::String& tag = "FUNCTION", float firstY = 0.0f, float lastY = 1.0f,
                            float curveFactor = 4.0f, bool constrainToNeighbours = false);
    ~QuorinFunction() override;

    void setX(int index, float x, juce::UndoManager* undoManager = nullptr);
    void setX(Point* point, float x, juce::UndoManager* undoManager = nullptr);
    void setY(int index, float y, juce::UndoManager* undoManager = nullptr);
    void setY(Point* point, float y, juce::UndoManager* undoManager = nullptr);
    void setCurve(int index, float curve, juce::UndoManager* undoManager = nullptr);
    void setCurve(Point* point, float curve, juce::UndoManager* undoManager = nullptr);

    /** Inserts {x, y, curve 0} in x order, never before the first or after the last point; returns
        the point now at that place. */
    Point* addPoint(float x, float y, juce::UndoManager* undoManager = nullptr);
    Point* addPoint(juce::Point<float> xy, juce::UndoManager* undoManager = nullptr);
    /** Takes ownership of the point; an index past the end appends. */
    Point* insertPoint(int index, Point* point, juce::UndoManager* undoManager = nullptr);
    /** The end points stay. */
    void removePoint(int index, juce::UndoManager* undoManager = nullptr);
    void removePoint(Point* point, juce::UndoManager* undoManager = nullptr);
    /** Removes every inner point (each removal notifies), then notifies once more. */
    void clear(juce::UndoManager* undoManager = nullptr);
    /** Replaces every point by a copy of the given ones and notifies. */
    void setPoints(const juce::OwnedArray<Point>& savedPoints);

    float getValueAt(float x) const;
    /** The same evaluation on a plain copy of the points. */
    static float getValueAt(const Point* points, int numPoints, float x, float curveFactor);

    bool contains(const Point* point) const;
    int indexOf(const Point* point) const;
    /** A copy taken under the lock. */
    juce::Array<Point> getPoints() const;
    int getNumPoints() const;
    /** The point object at the index (null when out of range); it may be deleted by the next edit. */
    Point* getPoint(int index) const;
    /** The values of a point, when it is still in the function. */
    std::optional<Point> getPointValues(const Point* point) const;

    float getCurveFactor() const;
    void setCurveFactor(float factor);
    bool isConstrainedToNeighbours() const;
    void setConstrainToNeighbours(bool shouldConstrain);

    /** Held by every operation; take it to keep point objects alive while reading them. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** Registering and removing wait for a notification in flight on another thread. Empty when
        the listener is null or already registered. */
    ListenerRegistration addListener(Listener* listener);
    using PresetStateManager::addListener;

    // PresetStateManager
    void writeStateToXml(juce::XmlElement& element) override;
    void readStateFromXml(juce::XmlElement& element) override;

private:
    void removeListener(Listener* listener);

    void notifyChanged();
    /** y or curve, clamped to its range. */
    void setValue(int index, int kind, float value, juce::UndoManager* undoManager);
    bool isEndIndex(int index) const;

    juce::CriticalSection lock;
    juce::ListenerList<Listener> listeners;
    juce::OwnedArray<Point> points;
    float curveFactor;
    bool constrainToNeighbours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuorinFunction)
};
} // namespace quorin
