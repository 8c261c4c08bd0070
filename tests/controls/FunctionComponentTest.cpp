/*
 * Drives FunctionComponent with synthetic mouse events against a QuorinFunction whose two end
 * points start at (0, 0) and (1, 1). The fixture maps unit coordinates to pixels inside a 10-pixel
 * margin. The tests cover selection, dragging, hidden end points, removal by double-click, curve
 * handles, the value bubble, undo replacing point objects, the context menu, and edits from a
 * second thread. The fixture constructor attaches the look-and-feel and the destructor detaches
 * it.
 */
#include "framework/controls/FunctionComponent.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorin;
using test::mouseEventAt;

namespace
{
using Mods = juce::ModifierKeys;
// A press with only the left button; shiftLeft adds Shift, which extends or toggles the selection.
const Mods left(Mods::leftButtonModifier);
const Mods shiftLeft(Mods::leftButtonModifier | Mods::shiftModifier);

/** A 220 x 120 editor with a 10-pixel margin: the unit square is 200 x 100 pixels. */
struct FunctionComponentTest : ::testing::Test
{
    FunctionComponentTest()
    {
        editor.setLookAndFeel(&lookAndFeel);
        editor.setSize(220, 120);
    }
    ~FunctionComponentTest() override { editor.setLookAndFeel(nullptr); }

    static juce::Point<float> pixel(float x, float y)
    {
        // The y axis is flipped so that 1 is at the top. Worked: pixel(0.25, 0.75) is (60, 35).
        return {10.0f + 200.0f * x, 10.0f + 100.0f * (1.0f - y)};
    }

    void click(float x, float y, Mods mods = left)
    {
        editor.mouseDown(mouseEventAt(editor, pixel(x, y), 1, mods));
        // The release carries no modifiers, because no button is held once it is up.
        editor.mouseUp(mouseEventAt(editor, pixel(x, y), 1, Mods()));
    }

    void drag(float x, float y, juce::Point<float> byPixels)
    {
        const auto from = pixel(x, y);
        editor.mouseDown(mouseEventAt(editor, from));
        // Two drag events, at half and then the full offset, both report the press position as
        // their origin.
        editor.mouseDrag(mouseEventAt(editor, from + byPixels * 0.5f, 1, left, from));
        editor.mouseDrag(mouseEventAt(editor, from + byPixels, 1, left, from));
        editor.mouseUp(mouseEventAt(editor, from + byPixels, 1, Mods(), from));
    }

    QuorinLookAndFeel lookAndFeel;
    juce::UndoManager undo;
    QuorinFunction function{"FUNCTION", 0.0f, 1.0f};
    // The margin of 10 matches the pixel helper. The editor is declared last, so it is built after
    // the function and undo manager it refers to and destroyed before them.
    FunctionComponent editor{function, &undo, 10};
};

juce::Array<int> menuItemIds(const juce::PopupMenu& menu)
{
    juce::Array<int> ids;
    // Separators are skipped, so the list holds only the ids of real items.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            ids.add(it.getItem().itemID);
    return ids;
}
} // namespace

TEST_F(FunctionComponentTest, PlainClicksOnEmptySpaceSelectOnlyTheNewPointAndShiftClicksAdd)
{
    click(0.25f, 0.75f);
    ASSERT_EQ(function.getNumPoints(), 3);
    auto* first = function.getPoint(1);
    // The new point lands between the two end points at index 1 and becomes the whole selection.
    EXPECT_EQ(editor.getSelection(), juce::Array<FunctionComponent::Point*>{first});

    click(0.75f, 0.25f, shiftLeft);
    ASSERT_EQ(function.getNumPoints(), 4);
    EXPECT_EQ(editor.getSelection().size(), 2);

    click(0.5f, 0.9f);
    ASSERT_EQ(function.getNumPoints(), 5);
    // A plain click replaces the selection. The point at x 0.5 is kept in x order, at index 2
    // between 0.25 and 0.75.
    EXPECT_EQ(editor.getSelection(), juce::Array<FunctionComponent::Point*>{function.getPoint(2)});
    EXPECT_EQ(function.getPoints()[2].x, 0.5f);

    // A shift-click on a selected point deselects it; each press is one undo step.
    click(0.5f, 0.9f, shiftLeft);
    EXPECT_TRUE(editor.getSelection().isEmpty());
    EXPECT_EQ(undo.getUndoDescription(), "function change");
    // Three undos take out the three added points and leave only the two end points.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(undo.undo());
    EXPECT_EQ(function.getNumPoints(), 2);
}

TEST_F(FunctionComponentTest, DraggingSelectedPointsMovesThemAllByOneOffsetWithinTheSquare)
{
    auto* a = function.addPoint(0.3f, 0.5f);
    auto* b = function.addPoint(0.6f, 0.8f);
    editor.selectPoint(a);
    editor.selectPoint(b);
    editor.selectPoint(function.getPoint(0));

    drag(0.3f, 0.5f, {20.0f, -40.0f}); // +0.1 in x, +0.4 in y
    const auto points = function.getPoints();
    ASSERT_EQ(points.size(), 4);
    EXPECT_NEAR(points[0].x, 0.0f, 1e-6f); // an end point moves in y only
    EXPECT_NEAR(points[0].y, 0.4f, 1e-6f);
    EXPECT_NEAR(points[1].x, 0.4f, 1e-6f);
    EXPECT_NEAR(points[1].y, 0.9f, 1e-6f);
    EXPECT_NEAR(points[2].x, 0.7f, 1e-6f);
    // b moves from 0.8 by 0.4 and is clamped at the top edge, so its y is exactly 1.0.
    EXPECT_EQ(points[2].y, 1.0f);

    // The whole drag is one undo step.
    ASSERT_TRUE(undo.undo());
    // One undo restores both moved inner points.
    EXPECT_NEAR(function.getPoints()[1].x, 0.3f, 1e-6f);
    EXPECT_NEAR(function.getPoints()[2].y, 0.8f, 1e-6f);
}

TEST_F(FunctionComponentTest, HiddenEndPointsFollowTheirNeighbours)
{
    QuorinFunction flat("FUNCTION", 0.2f, 0.2f);
    flat.addPoint(0.3f, 0.2f);
    flat.addPoint(0.7f, 0.2f);
    FunctionComponent hidden(flat, &undo, 10);
    hidden.setLookAndFeel(&lookAndFeel);
    hidden.setSize(220, 120);
    hidden.setEndPointsHidden(true);

    // End points can be neither hit nor selected.
    EXPECT_EQ(hidden.pointAt(0.0f, 0.2f), nullptr);
    hidden.selectAll();
    // With end points hidden, selectAll takes only the two inner points.
    EXPECT_EQ(hidden.getSelection().size(), 2);
    hidden.deselectAll();

    const auto from = pixel(0.3f, 0.2f);
    hidden.mouseDown(mouseEventAt(hidden, from));
    hidden.mouseDrag(mouseEventAt(hidden, from + juce::Point<float>(0.0f, -30.0f), 1, left, from));
    const auto points = flat.getPoints();
    // Dragging 30 pixels up adds 0.3 in y, so the point at 0.3 moves from 0.2 to 0.5. Hidden end
    // point 0 follows it, while end point 3 keeps 0.2 because its neighbour at 0.7 did not move.
    EXPECT_NEAR(points[1].y, 0.5f, 1e-6f);
    EXPECT_NEAR(points[0].y, 0.5f, 1e-6f);
    EXPECT_NEAR(points[3].y, 0.2f, 1e-6f);
    hidden.setLookAndFeel(nullptr);
}

TEST_F(FunctionComponentTest, DoubleClickRemovesAnInnerPointButNeverAnEndPoint)
{
    function.addPoint(0.5f, 0.2f);
    // Double-clicks on the two end points leave all three points in place.
    editor.mouseDoubleClick(mouseEventAt(editor, pixel(0.0f, 0.0f), 2));
    editor.mouseDoubleClick(mouseEventAt(editor, pixel(1.0f, 1.0f), 2));
    EXPECT_EQ(function.getNumPoints(), 3);
    editor.mouseDoubleClick(mouseEventAt(editor, pixel(0.5f, 0.2f), 2));
    EXPECT_EQ(function.getNumPoints(), 2);
    // The removed point must not stay recorded as hovered.
    EXPECT_EQ(editor.getHoveredPointObject(), nullptr);
}

TEST_F(FunctionComponentTest, DraggingACurveHandleBendsItsSegment)
{
    // The handle of the only segment sits at (0.5, 0.5); a drag up by the full drawable height
    // adds 0.005 to the curve.
    drag(0.5f, 0.5f, {0.0f, -100.0f});
    EXPECT_NEAR(function.getPoints()[0].curve, 0.005f, 1e-6f);
    EXPECT_EQ(function.getNumPoints(), 2);

    // With curve editing off, the same press at the segment's middle now adds a point.
    editor.setCurveEditingEnabled(false);
    drag(0.5f, 0.5f, {0.0f, -100.0f});
    EXPECT_EQ(function.getNumPoints(), 3); // no handle there now: a press makes a point
}

TEST_F(FunctionComponentTest, TheValueBubbleShowsTheHoveredPointInTheShownRanges)
{
    // Worked: with x shown over 0..2 and y over -12..12 dB, the point (0.25, 0.75) reads as 0.5
    // and -12 + 24 x 0.75 = 6.
    editor.setRanges(0.0f, 2.0f, -12.0f, 12.0f, "dB");
    function.addPoint(0.25f, 0.75f);
    editor.mouseMove(mouseEventAt(editor, pixel(0.25f, 0.75f), 0, Mods()));
    ASSERT_NE(editor.getHoveredPointObject(), nullptr);
    EXPECT_TRUE(editor.getValueBubble().isVisible());
    EXPECT_EQ(editor.getValueBubble().getText(), "0.50 : 6.00 dB");

    // (300, 300) lies outside the 220 x 120 editor, so the exit hides the bubble.
    editor.mouseExit(mouseEventAt(editor, {300.0f, 300.0f}, 0, Mods()));
    EXPECT_FALSE(editor.getValueBubble().isVisible());
}

TEST_F(FunctionComponentTest, AnUndoDropsTheSelectedHoveredAndHandlePointsOnTheMessageThread)
{
    click(0.25f, 0.75f);
    editor.mouseMove(mouseEventAt(editor, pixel(0.25f, 0.75f), 0, Mods()));
    ASSERT_NE(editor.getHoveredPointObject(), nullptr);
    ASSERT_EQ(editor.getSelection().size(), 1);
    ASSERT_TRUE(editor.getValueBubble().isVisible());

    ASSERT_TRUE(undo.undo()); // replaces every point object
    juce::Image image(juce::Image::ARGB, 220, 120, true);
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false); // painting before the update reads no stale point
    }
    // Flushes the pending asynchronous update now, which clears the references to points that the
    // undo replaced.
    editor.handleUpdateNowIfNeeded();
    EXPECT_TRUE(editor.getSelection().isEmpty());
    EXPECT_EQ(editor.getHoveredPointObject(), nullptr);
    EXPECT_EQ(editor.getCurveHandle(), nullptr);
    EXPECT_FALSE(editor.getValueBubble().isVisible());
}

TEST_F(FunctionComponentTest, TheContextMenuOffersANewPointOnlyOverEmptySpace)
{
    function.addPoint(0.5f, 0.2f);
    const Mods right(Mods::rightButtonModifier);
    editor.mouseDown(mouseEventAt(editor, pixel(0.5f, 0.2f), 1, right));
    juce::PopupMenu::dismissAllActiveMenus();
    // Over a point the menu has ids 2 to 5. Over empty space it gains id 1 as well, and opening
    // the menu adds no point by itself.
    EXPECT_EQ(menuItemIds(editor.getMenu()), (juce::Array<int>{2, 3, 4, 5}));

    editor.mouseDown(mouseEventAt(editor, pixel(0.8f, 0.2f), 1, right));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ(menuItemIds(editor.getMenu()), (juce::Array<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(function.getNumPoints(), 3);

    // Choosing the create item with a position adds a point there. selectAll then takes all four
    // points, end points included. deleteSelected leaves the two end points and empties the
    // selection.
    editor.menuItemChosen(FunctionComponent::createPointItem, {0.8f, 0.2f});
    EXPECT_EQ(function.getNumPoints(), 4);
    editor.menuItemChosen(FunctionComponent::selectAllItem, {});
    EXPECT_EQ(editor.getSelection().size(), 4);
    editor.menuItemChosen(FunctionComponent::deleteSelectedItem, {});
    EXPECT_EQ(function.getNumPoints(), 2);
    EXPECT_TRUE(editor.getSelection().isEmpty());
}

TEST_F(FunctionComponentTest, ASecondThreadEditsTheFunctionWhileTheEditorPaintsAndIsHovered)
{
    for (float x : {0.2f, 0.4f, 0.6f, 0.8f})
        function.addPoint(x, 0.5f);
    editor.selectAll();

    std::atomic<bool> stop{false};
    // The background thread keeps adding, moving, bending, clearing and removing points while the
    // main thread paints and hovers.
    std::thread editorThread(
        [&]
        {
            juce::Random random(7);
            while (!stop.load())
            {
                function.addPoint(random.nextFloat(), random.nextFloat());
                function.setY(1 + random.nextInt(3), random.nextFloat());
                function.setCurve(random.nextInt(3), random.nextFloat() * 2.0f - 1.0f);
                if (function.getNumPoints() > 12)
                    function.clear();
                function.removePoint(1);
            }
        });

    juce::Image image(juce::Image::ARGB, 220, 120, true);
    for (int i = 0; i < 300; ++i)
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
        const float x = (float)(i % 20) / 20.0f;
        editor.mouseMove(mouseEventAt(editor, pixel(x, 0.5f), 0, Mods()));
        // Every tenth pass flushes the pending update, so pruning of stale points runs while the
        // other thread is still editing.
        if (i % 10 == 0)
            editor.handleUpdateNowIfNeeded();
    }
    stop = true;
    editorThread.join();

    editor.handleUpdateNowIfNeeded();
    // After a last flush, every selected point must still belong to the function, and the points
    // must stay in x order.
    for (auto* point : editor.getSelection())
        EXPECT_TRUE(function.contains(point));
    const auto points = function.getPoints();
    for (int i = 1; i < points.size(); ++i)
        EXPECT_LE(points[i - 1].x, points[i].x);
}
