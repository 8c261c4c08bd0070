// Drawing and sizing of the framework's controls.

#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/LayoutMetrics.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
using metrics::rnd;

void QuorinLookAndFeel::drawPluginWidgetOverlay(juce::Graphics& g, juce::Component& widget,
                                                bool isPointerOver, bool isLearning)
{
    // Hovering and learning share the active colour.
    g.setColour(isPointerOver || isLearning ? getTableColour(ColourIds::widgetLearnActiveColourId)
                                            : getTableColour(ColourIds::widgetLearnColourId));
    const int W = widget.getWidth(), H = widget.getHeight();
    // Only corner brackets are drawn: at each corner, two 1 px arms, each 10% of that side. A
    // 200x50 widget gets 20 px horizontal arms and 5 px vertical arms.
    const int fx = rnd(0.1f * (float)W), fy = rnd(0.1f * (float)H);
    g.fillRect(0, 0, fx, 1);
    g.fillRect(0, 0, 1, fy);
    g.fillRect(W - fx, 0, fx, 1);
    g.fillRect(W - 1, 0, 1, fy);
    g.fillRect(0, H - fy, 1, fy);
    g.fillRect(0, H - 1, fx, 1);
    g.fillRect(W - 1, H - fy, 1, fy);
    g.fillRect(W - fx, H - 1, fx, 1);
}

int QuorinLookAndFeel::getMidiLearnBoxWidth(juce::Component& widget)
{
    // The box scales with the enclosing editor's width, with a floor of 80 px; without an editor
    // it falls back to 80. A 1200 px editor gives 120.
    if (auto* editor = widget.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return juce::jmax(80, rnd(0.1f * (float)editor->getWidth()));
    return 80;
}

int QuorinLookAndFeel::getMidiLearnBoxHeight(juce::Component& widget)
{
    // This uses the same rule as the width, at 2.5% of the editor's width with a floor of 20. A
    // 1200 px editor gives 30.
    if (auto* editor = widget.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return juce::jmax(20, rnd(0.025f * (float)editor->getWidth()));
    return 20;
}

juce::Font QuorinLookAndFeel::getPopupBubbleFont(juce::Component&, juce::Component& owner)
{
    return monoFont.withHeight(getEditorRelativeSize(owner, 1.0f / 35.0f, 11.0f, 20.0f));
}

int QuorinLookAndFeel::getPopupBubblePlacements(juce::Component&, juce::Component&)
{
    // Allowing every side lets the bubble use whichever placement fits next to its target.
    return juce::BubbleComponent::above | juce::BubbleComponent::below | juce::BubbleComponent::left |
           juce::BubbleComponent::right;
}

void QuorinLookAndFeel::drawFilledPathButton(juce::Graphics& g, juce::Button& button,
                                             FilledPathButtonPaths paths, bool isOver, bool isDown,
                                             juce::BorderSize<int> insets)
{
    const bool enabled = button.isEnabled();
    const bool over = isOver && enabled;
    const int W = button.getWidth(), H = button.getHeight();
    // The margin is a quarter of the size unless that is under 3 px. At W=40, W/4=10 wins, giving
    // mx=10. At W=8, W/4=2 and min(rnd(2.4), 3)=2, so mx=2.
    const int mx = juce::jmax(W / 4, juce::jmin(rnd(0.3f * (float)W), 3));
    const int my = juce::jmax(H / 4, juce::jmin(rnd(0.3f * (float)H), 3));
    juce::Rectangle<float> area((float)(mx + insets.getLeft()), (float)(my + insets.getTop()),
                                (float)(juce::jmax(0, W - 2 * mx) - insets.getLeftAndRight()),
                                (float)(juce::jmax(0, H - 2 * my) - insets.getTopAndBottom()));

    // reduced can leave a negative size, so the size is clamped to zero to keep isEmpty checks
    // valid.
    auto shrink = [&area](float dx, float dy)
    {
        area = area.reduced(dx, dy);
        area.setSize(juce::jmax(0.0f, area.getWidth()), juce::jmax(0.0f, area.getHeight()));
    };
    if (button.getComponentEffect() != nullptr)
        shrink(2.0f, 2.0f);
    // A toggled button shrinks by 4% on each side, 0.8 px for a 20 px area, so it reads as pressed
    // in.
    if (button.getToggleState())
        shrink(0.04f * area.getWidth(), 0.04f * area.getHeight());

    // The down path is used when the button is toggled or pressed. The over path is used only when
    // the button is enabled.
    const bool on = button.getToggleState() || isDown;
    const auto& path = on ? paths.downPath : (over ? paths.overPath : paths.normalPath);
    auto colour = button.findColour(on     ? ColourIds::filledPathButtonOnColourId
                                    : over ? ColourIds::filledPathButtonOverColourId
                                           : ColourIds::filledPathButtonOffColourId);
    if (!enabled)
        colour = colour.withMultipliedAlpha(0.5f);

    // Nothing is drawn when the path is empty or insets and margins leave no area.
    if (path.isEmpty() || area.isEmpty())
        return;
    g.setColour(colour);
    g.fillPath(path, path.getTransformToScaleToFit(area, true));
}

int QuorinLookAndFeel::getButtonsListBoxRowHeight(juce::Component&, int rowHeight)
{
    return rowHeight;
}

//==================================================================================================
namespace
{
// Maps function coordinates, where x and y run from 0 to 1 and y points up, into pixels inside a
// margin l. v and m are the drawable width and height. With a 300x110 component and l=10: v=280
// and m=90, so (0.5, 0.25) maps to (150, 77.5).
struct FunctionFrame
{
    float l, v, m;

    explicit FunctionFrame(FunctionEditorView& editor)
    {
        auto& c = editor.getEditorComponent();
        l = (float)editor.getMargin();
        v = (float)c.getWidth() - 2.0f * l;
        m = (float)c.getHeight() - 2.0f * l;
    }

    juce::Point<float> toPixels(float x, float y) const { return {x * v + l, (1.0f - y) * m + l}; }
    float yAt(FunctionEditorView& editor, float px) const
    {
        // Inverts the x mapping, clamps it into 0..1 and samples the editor's value there. A
        // zero-width frame samples x=0.
        const float x = v > 0.0f ? (px - l) / v : 0.0f;
        return (1.0f - editor.getValueAt(juce::jlimit(0.0f, 1.0f, x))) * m + l;
    }
};
} // namespace

void QuorinLookAndFeel::drawFunctionBackground(juce::Graphics& g, FunctionEditorView& editor)
{
    g.fillAll(editor.getEditorComponent().findColour(ColourIds::functionBackgroundColourId));
}

int QuorinLookAndFeel::getFunctionPointRadius(FunctionEditorView& editor)
{
    // The radius is 1.2% of the width, rounded, so a 300 px editor gives 4.
    return rnd(0.012f * (float)editor.getEditorComponent().getWidth());
}

void QuorinLookAndFeel::drawFunctionPoint(juce::Graphics& g, FunctionEditorView& editor, int pointIndex,
                                          FunctionPoint point)
{
    auto& component = editor.getEditorComponent();
    const FunctionFrame frame(editor);
    const auto p = frame.toPixels(point.x, point.y);
    const float r = (float)getFunctionPointRadius(editor);

    g.setColour(component.findColour(ColourIds::functionBackgroundColourId));
    // A background disc 1 px wider than the point hides the curve under it.
    g.fillEllipse(juce::Rectangle<float>(2.0f * (r + 1.0f), 2.0f * (r + 1.0f)).withCentre(p));

    const bool selected = editor.isPointSelected(pointIndex);
    auto colour = component.findColour(selected ? ColourIds::functionSelectedPointColourId
                                                : ColourIds::functionPointColourId);
    if (editor.getHoveredPoint() == pointIndex)
        colour = colour.brighter(0.4f);
    if (!component.isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);
    g.setColour(colour);
    g.fillEllipse(juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(p));

    // A selected point also gets a black centre of diameter r.
    if (selected)
    {
        g.setColour(juce::Colours::black);
        g.fillEllipse(juce::Rectangle<float>(r, r).withCentre(p));
    }
}

void QuorinLookAndFeel::drawFunctionCurve(juce::Graphics& g, FunctionEditorView& editor,
                                          const FunctionPoint* points, int count)
{
    if (points == nullptr || count < 2)
        return;
    auto& component = editor.getEditorComponent();
    const FunctionFrame frame(editor);
    const float f = component.isEnabled() ? 1.0f : 0.5f;
    const auto background = component.findColour(ColourIds::functionBackgroundColourId);
    const auto line = component.findColour(ColourIds::functionCurveColourId).withMultipliedAlpha(f);
    const auto dark = background.darker(0.4f);

    // Each segment from point i to i+1 is styled by the curve value of its starting point a.
    for (int i = 0; i + 1 < count; ++i)
    {
        const auto& a = points[i];
        const auto& b = points[i + 1];
        const auto start = frame.toPixels(a.x, a.y);
        const auto end = frame.toPixels(b.x, b.y);

        // A straight segment draws a wider dark line under the coloured one, which outlines the
        // line.
        if (a.curve == 0.0f)
        {
            g.setColour(dark);
            g.drawLine({start, end}, 2.5f);
            g.setColour(line);
            g.drawLine({start, end}, 1.5f);
        }
        else if ((int)(a.x * frame.v) < rnd(b.x * frame.v) - 1)
        {
            juce::Path segment;
            juce::Point<float> previous = start;
            // Each whole pixel column after the start, up to the end, gets its value from the
            // editor, and the samples are joined into one 1.5 px outline path.
            for (int X = (int)start.x + 1; (float)X <= end.x; ++X)
            {
                const juce::Point<float> next((float)X, frame.yAt(editor, (float)X));
                segment.addLineSegment({previous, next}, 1.5f);
                previous = next;
            }
            g.setColour(dark);
            g.strokePath(segment, juce::PathStrokeType(1.0f));
            g.setColour(line);
            g.fillPath(segment);
        }
        else
        {
            g.setColour(line);
            const float x = (float)rnd(b.x * frame.v) + frame.l;
            g.drawLine(x, start.y, x, end.y, 1.5f);
        }

        // The handle sits on the curve at the segment's horizontal midpoint. It is skipped for
        // flat segments, and its diameter is 1.4 point radii.
        if (editor.isCurveEditingEnabled() && start.y != end.y)
        {
            const float hx = start.x + (end.x - start.x) / 2.0f;
            const juce::Point<float> handle(hx, frame.yAt(editor, hx));
            const float d = 1.4f * (float)getFunctionPointRadius(editor);
            const auto circle = juce::Rectangle<float>(d, d).withCentre(handle);
            g.setColour(background);
            g.fillEllipse(circle);
            g.setColour(component.findColour(editor.getCurveHandlePoint() == i
                                                 ? ColourIds::functionSelectedPointColourId
                                                 : ColourIds::functionPointColourId));
            g.drawEllipse(circle, 0.75f);
        }
    }
}

//==================================================================================================
void QuorinLookAndFeel::drawMultiSlider(juce::Graphics& g, juce::Component& multiSlider)
{
    const float W = (float)multiSlider.getWidth(), H = (float)multiSlider.getHeight();
    g.fillAll(multiSlider.findColour(ColourIds::multiSliderBackgroundColourId));
    const auto outline = multiSlider.findColour(ColourIds::multiSliderOutlineColourId);
    // A lighter copy of the frame, offset one pixel down and right, sits under the main outline.
    g.setColour(outline.brighter(0.8f));
    g.drawRect(juce::Rectangle<float>(2.0f, 2.0f, juce::jmax(0.0f, W - 2.0f), juce::jmax(0.0f, H - 2.0f)),
               1.0f);
    g.setColour(outline);
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, juce::jmax(0.0f, W - 2.0f), juce::jmax(0.0f, H - 2.0f)),
               getMultiSliderOutlineThickness(multiSlider));
}

float QuorinLookAndFeel::getMultiSliderBarGap(juce::Component& multiSlider)
{
    // This is 1% of the width, clamped to 1..4, so a 250 px slider gets 2.5.
    return juce::jlimit(1.0f, 4.0f, 0.01f * (float)multiSlider.getWidth());
}

float QuorinLookAndFeel::getMultiSliderBarInset(juce::Component& multiSlider)
{
    // This is 2% of the height, clamped to 2..8.
    return juce::jlimit(2.0f, 8.0f, 0.02f * (float)multiSlider.getHeight());
}

float QuorinLookAndFeel::getMultiSliderOutlineThickness(juce::Component&)
{
    return 1.0f;
}
//==================================================================================================
namespace
{
/** A rounded ring just around the focused component. */
struct FocusRing final : juce::FocusOutline::OutlineWindowProperties
{
    explicit FocusRing(juce::Colour c) : colour(c) {}
    juce::Rectangle<int> getOutlineBounds(juce::Component& focused) override
    {
        // The window grows by the thickness on every side, so the ring lies outside the focused
        // component.
        return focused.getScreenBounds().expanded(thickness);
    }
    void drawOutline(juce::Graphics& g, int width, int height) override
    {
        g.setColour(colour);
        // Reducing by half the thickness keeps the centred stroke inside the window.
        g.drawRoundedRectangle(
            juce::Rectangle<float>((float)width, (float)height).reduced(0.5f * (float)thickness), 3.0f,
            (float)thickness);
    }
    static constexpr int thickness = 2;
    const juce::Colour colour;
};
} // namespace

std::unique_ptr<juce::FocusOutline>
QuorinLookAndFeel::createFocusOutlineForComponent(juce::Component& component)
{
    // No ring is created while a mouse button is down, so focus from clicking stays unmarked and
    // only other focus changes show it.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return nullptr;
    // The accent of the theme in use (a component's own colour first).
    const auto accent = component.findColour(ColourIds::accentColourId, true);
    // The accent is made fully opaque, so a translucent theme accent still gives a solid ring.
    return std::make_unique<juce::FocusOutline>(std::make_unique<FocusRing>(accent.withAlpha(1.0f)));
}
} // namespace quorin
