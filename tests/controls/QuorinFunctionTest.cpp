/*
 * Tests the breakpoint function: a sorted list of points whose first and last stay at x = 0 and x
 * = 1, with y and curve clamped. It covers optional moves limited by neighbours, curved segments
 * evaluated by getValueAt, and notifications to listeners. It also covers undoable edits that
 * merge only for the same point and kind of edit, and XML state that withstands bad input.
 * ChangeCounter listens for both change and state notifications, so a clear can be counted on
 * both.
 */
#include "framework/controls/QuorinFunction.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace quorin
{
// Defined inside quorin so that gtest finds it by argument-dependent lookup when comparing single
// points and arrays of points.
bool operator==(const FunctionPoint& a, const FunctionPoint& b)
{
    return a.x == b.x && a.y == b.y && a.curve == b.curve;
}
} // namespace quorin

namespace
{
struct ChangeCounter : QuorinFunction::Listener, PresetStateManager::Listener
{
    explicit ChangeCounter(QuorinFunction& f) : function(f) {}
    void functionChanged(QuorinFunction*) override { ++functionChanges; }
    void stateChanged(PresetStateManager*) override { ++stateChanges; }

    QuorinFunction& function;
    int functionChanges = 0;
    int stateChanges = 0;
    // Members are initialised in declaration order, so function must come before the registrations
    // that call addListener on it.
    ListenerRegistration functionRegistration =
        function.addListener(static_cast<QuorinFunction::Listener*>(this));
    ListenerRegistration stateRegistration =
        function.addListener(static_cast<PresetStateManager::Listener*>(this));
};

/** A function with end points (0, 0) and (1, 1) and inner points at the given x, each with y = x. */
void addInnerPoints(QuorinFunction& f, std::initializer_list<float> xs)
{
    // Using y = x keeps every inner point on the diagonal.
    for (float x : xs)
        f.addPoint(x, x);
}

std::vector<float> xsOf(const QuorinFunction& f)
{
    std::vector<float> xs;
    for (const auto& p : f.getPoints())
        xs.push_back(p.x);
    return xs;
}
} // namespace

TEST(QuorinFunction, EditsAreClampedAndLeaveTheEndPointsInPlace)
{
    QuorinFunction f;
    addInnerPoints(f, {0.25f, 0.5f, 0.75f});
    // The y of 1.5 clamps to 1, and the curve of -3 clamps to -1.
    f.setY(1, 1.5f);
    f.setCurve(2, -3.0f);
    EXPECT_EQ(f.getPoints()[1].y, 1.0f);
    EXPECT_EQ(f.getPoints()[2].curve, -1.0f);

    // setX and removePoint on indices 0 and 4, the two ends, change nothing. The NaN y is ignored,
    // leaving 0.5.
    f.setX(0, 0.5f);
    f.setX(4, 0.5f);
    f.removePoint(0);
    f.removePoint(4);
    f.setY(2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(xsOf(f), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(f.getPoints()[2].y, 0.5f);

    // A point added at or beyond an end goes just inside it: the ends stay the ends.
    f.addPoint(0.0f, 0.9f);
    f.addPoint(1.0f, 0.9f);
    const auto points = f.getPoints();
    EXPECT_EQ(points.getFirst().y, 0.0f);
    EXPECT_EQ(points.getLast().y, 1.0f);
    // The five points plus the two added just inside the ends make seven.
    EXPECT_EQ(points.size(), 7);
}

TEST(QuorinFunction, MovingAPointPastItsNeighbourResortsUnlessConstrained)
{
    QuorinFunction free;
    addInnerPoints(free, {0.2f, 0.4f, 0.6f});
    // A pointer to the point stays valid through the resort, and indexOf finds its new slot.
    auto* moved = free.getPoint(1);
    free.setX(1, 0.5f);
    EXPECT_EQ(xsOf(free), (std::vector<float>{0.0f, 0.4f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(free.indexOf(moved), 2);
    // Moving by pointer to 0.05 puts the point back in front of 0.4.
    free.setX(moved, 0.05f);
    EXPECT_EQ(xsOf(free), (std::vector<float>{0.0f, 0.05f, 0.4f, 0.6f, 1.0f}));

    // The final true turns on moves limited by neighbours.
    QuorinFunction constrained("FUNCTION", 0.0f, 1.0f, 4.0f, true);
    addInnerPoints(constrained, {0.2f, 0.4f, 0.6f});
    // Point 1, asked to go to 0.5, stops at its right neighbour 0.4. Point 3, at 0.6 and asked to
    // go to 0.1, stops at its left neighbour, also 0.4.
    constrained.setX(1, 0.5f);
    constrained.setX(3, 0.1f);
    EXPECT_EQ(xsOf(constrained), (std::vector<float>{0.0f, 0.4f, 0.4f, 0.4f, 1.0f}));
}

TEST(QuorinFunction, ValueAtFollowsTheCurveOfEachSegment)
{
    struct Case
    {
        const char* name;
        float y0, y1, curve, factor, x, expected;
    };
    // Each case is a single segment from y0 at x = 0 to y1 at x = 1, with factor as the fourth
    // constructor argument. The straight case is 0.2 + 0.25·(0.6 − 0.2) = 0.3.
    const Case cases[] = {
        {"falling, positive curve falls late", 1.0f, 0.0f, 0.5f, 2.0f, 0.5f, 0.75f},
        {"rising, positive curve rises early", 0.0f, 1.0f, 0.5f, 2.0f, 0.5f, 0.75f},
        {"falling, negative curve falls early", 1.0f, 0.0f, -0.5f, 2.0f, 0.5f, 0.25f},
        {"rising, negative curve rises late", 0.0f, 1.0f, -1.0f, 3.0f, 0.5f, 0.0625f},
        {"straight", 0.2f, 0.6f, 0.0f, 2.0f, 0.25f, 0.3f},
        {"flat segment ignores its curve", 0.4f, 0.4f, 1.0f, 2.0f, 0.3f, 0.4f},
        {"start", 1.0f, 0.0f, 0.5f, 2.0f, 0.0f, 1.0f},
        {"end", 1.0f, 0.0f, 0.5f, 2.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuorinFunction f("FUNCTION", c.y0, c.y1, c.factor);
        f.setCurve(0, c.curve);
        EXPECT_NEAR(f.getValueAt(c.x), c.expected, 1e-6f);
    }

    // Several segments: each x finds its own segment, the curve of its first point bends it.
    QuorinFunction f("FUNCTION", 0.0f, 0.0f, 2.0f);
    f.addPoint(0.5f, 1.0f);
    f.setCurve(1, 0.5f);
    // The first segment rises from 0 to 1 over 0 to 0.5 with curve 0, so its midpoint at 0.25
    // gives 0.5. The second falls from 1 to 0 with curve 0.5, and its midpoint at 0.75 gives 0.75,
    // as in the first case above.
    EXPECT_NEAR(f.getValueAt(0.25f), 0.5f, 1e-6f);
    EXPECT_NEAR(f.getValueAt(0.75f), 0.75f, 1e-6f);
    EXPECT_NEAR(f.getValueAt(0.5f), 1.0f, 1e-6f);
}

TEST(QuorinFunction, ClearRemovesTheInnerPointsNotifyingOncePerRemovalAndOnceMore)
{
    QuorinFunction f;
    addInnerPoints(f, {0.25f, 0.5f, 0.75f});
    ChangeCounter counter(f);
    f.clear();
    EXPECT_EQ(xsOf(f), (std::vector<float>{0.0f, 1.0f}));
    // Three removals plus one final notification give four notifications of each kind.
    EXPECT_EQ(counter.functionChanges, 4);
    EXPECT_EQ(counter.stateChanges, 4);
}

TEST(QuorinFunction, PointEditsUndoAndRedo)
{
    QuorinFunction f;
    juce::UndoManager undo;
    const auto original = f.getPoints();

    // Four transactions follow: the add, the y and curve edit, the move, and the clear.
    undo.beginNewTransaction();
    auto* added = f.addPoint(0.5f, 0.2f, &undo);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(f.indexOf(added), 1);
    undo.beginNewTransaction();
    f.setY(1, 0.9f, &undo);
    f.setCurve(1, 0.3f, &undo);
    undo.beginNewTransaction();
    f.setX(1, 0.7f, &undo);
    undo.beginNewTransaction();
    f.clear(&undo);
    ASSERT_EQ(f.getNumPoints(), 2);

    const auto edited = [&]
    {
        const auto p = f.getPoints();
        return p.size() == 3 && p[1].x == 0.7f && p[1].y == 0.9f && p[1].curve == 0.3f;
    };
    // The first undo reverts the clear, bringing back the edited point.
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(edited());
    ASSERT_TRUE(undo.undo());
    // These two undos revert the move and then the y and curve edit, leaving the values the point
    // was added with.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(f.getPoints()[1].y, 0.2f);
    EXPECT_EQ(f.getPoints()[1].curve, 0.0f);
    // Undoing the add brings back the original two end points.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(f.getPoints(), original);

    // Three redos reapply the add, the y and curve edit, and the move.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(undo.redo());
    EXPECT_TRUE(edited());
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(f.getNumPoints(), 2);
}

TEST(QuorinFunction, OnlyEditsOfTheSamePointAndKindCoalesce)
{
    QuorinFunction f;
    addInnerPoints(f, {0.25f, 0.5f});
    const auto before = f.getPoints();
    juce::UndoManager undo;

    undo.beginNewTransaction();
    f.setY(1, 0.3f, &undo);
    f.setY(1, 0.35f, &undo);
    f.setY(2, 0.6f, &undo); // another point: kept apart, so the redo below keeps point 1's edit
    // The two y edits of point 1 merge into one action, while point 2's edit stays separate, which
    // makes two.
    EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 2);

    // A single undo rolls back the whole transaction, including both points.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(f.getPoints(), before);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(f.getPoints()[1].y, 0.35f);
    EXPECT_EQ(f.getPoints()[2].y, 0.6f);
}

TEST(QuorinFunction, StateRoundTripsAndRejectsBadValues)
{
    QuorinFunction f("CURVE");
    f.addPoint(0.3f, 0.7f);
    f.setCurve(1, -0.25f);
    juce::XmlElement parent("STATE");
    // The hostile XML below uses the same layout: a CURVE element holding POINT children.
    f.writeToParent(parent);

    QuorinFunction copy("CURVE", 0.5f, 0.5f);
    ASSERT_TRUE(copy.readFromParent(parent));
    EXPECT_EQ(copy.getPoints(), f.getPoints());

    // Out-of-range values are clamped, non-finite points dropped, the rest sorted; fewer than two
    // points leave the function as it was.
    auto hostile =
        juce::parseXML("<STATE><CURVE><POINT x='1' y='2' curve='0'/><POINT x='1e999' y='0' curve='0'/>"
                       "<POINT x='-1' y='0.5' curve='-7'/></CURVE></STATE>");
    // (1, 2, 0) keeps x = 1 and clamps y to 1. x = 1e999 overflows to infinity, so that point is
    // dropped. (−1, 0.5, −7) becomes x = 0 with curve −1 and sorts first.
    ASSERT_TRUE(copy.readFromParent(*hostile));
    const auto points = copy.getPoints();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0], (FunctionPoint{0.0f, 0.5f, -1.0f}));
    EXPECT_EQ(points[1], (FunctionPoint{1.0f, 1.0f, 0.0f}));

    auto tooFew = juce::parseXML("<STATE><CURVE><POINT x='0.5' y='0.5' curve='0'/></CURVE></STATE>");
    // A single point is fewer than two, so the points read before stay unchanged.
    copy.readFromParent(*tooFew);
    EXPECT_EQ(copy.getPoints(), points);
}
