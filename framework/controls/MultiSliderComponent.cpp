/*
 * Lays out one vertical slider per bar and handles every mouse press and drag itself, turning the
 * pointer's x into a bar index and its y into a value. A DragState exists only while a bar is
 * held: creating it reports barDragStarted and destroying it reports barDragEnded, so its lifetime
 * is the gesture. Each value set also reports barValueChanged to the listeners. Drawing, and
 * whether the component is opaque, depend on the look-and-feel.
 */
#include "framework/controls/MultiSliderComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <cmath>

namespace quorin
{
/** The bar under a drag: made when a bar is taken, telling the listeners, and telling them again
    when it goes. */
struct MultiSliderComponent::DragState
{
    DragState(MultiSliderComponent& c, int index) : component(c), bar(c.bars[index]), barIndex(index)
    {
        component.listeners.call([this](Listener& l) { l.barDragStarted(&component, bar, barIndex); });
    }
    ~DragState()
    {
        component.listeners.call([this](Listener& l) { l.barDragEnded(&component, bar, barIndex); });
    }

    MultiSliderComponent& component;
    juce::Slider* const bar;
    const int barIndex;
};

MultiSliderComponent::MultiSliderComponent(int barCount, float minimum, float maximum)
    : numBars(juce::jmax(1, barCount)), minValue(minimum), maxValue(maximum)
{
    for (int i = 0; i < numBars; ++i)
    {
        auto* bar = bars.add(new juce::Slider(juce::Slider::LinearBarVertical, juce::Slider::NoTextBox));
        bar->setName("bar" + juce::String(i));
        // The range is passed smaller first, so a minimum above the maximum still gives the
        // sliders a valid range.
        bar->setRange(juce::jmin(minValue, maxValue), juce::jmax(minValue, maxValue));
        bar->setValue(minValue, juce::dontSendNotification);
        // The component takes every press and drag itself.
        bar->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(bar);
    }
    updateOpacity();
}

MultiSliderComponent::~MultiSliderComponent()
{
    // The drag ends first, so barDragEnded still gets a bar that exists.
    dragState.reset();
    bars.clear();
}

int MultiSliderComponent::getBarIndexAt(float x) const
{
    // Example: 200 px and 4 bars give 50 px each. Then x = 130 gives 2.6, which is bar 2; x = -10
    // gives bar 0; x = 260 gives bar 3.
    const float width = (float)getWidth() / (float)numBars;
    // A component with no size yet, or a NaN or infinite x, falls back to bar 0.
    if (!(width > 0.0f) || !std::isfinite(x))
        return 0;
    return (int)juce::jlimit(0.0f, (float)(numBars - 1), x / width);
}

float MultiSliderComponent::getValueForY(float y) const
{
    const float h = (float)getHeight();
    if (!(h > 0.0f))
        return minValue;
    // The top edge gives maxValue and the bottom gives minValue: with h = 100 and range 0..1, y =
    // 25 gives 0.75. A pointer above or below the component gives values past the range.
    return (h - y) / h * (maxValue - minValue) + minValue;
}

void MultiSliderComponent::resized()
{
    // Left edges are rounded and widths truncated: 100 px and 3 bars give c = 33.3, so bars sit at
    // 0, 33 and 67, each 33 wide.
    const float c = (float)getWidth() / (float)numBars;
    for (int i = 0; i < numBars; ++i)
        bars[i]->setBounds(juce::roundToInt((float)i * c), 0, (int)c, getHeight());
}

void MultiSliderComponent::paint(juce::Graphics& g)
{
    // Nothing is drawn unless the look-and-feel is a QuorinLookAndFeel.
    if (auto* methods = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        methods->drawMultiSlider(g, *this);
}

void MultiSliderComponent::colourChanged()
{
    updateOpacity();
    repaint();
}

void MultiSliderComponent::lookAndFeelChanged()
{
    updateOpacity();
}

void MultiSliderComponent::updateOpacity()
{
    // Without a background colour, the transparent default leaves the component not opaque, so
    // whatever is behind it shows through.
    setOpaque(findOwnOrLookAndFeelColour(*this, ColourIds::multiSliderBackgroundColourId, {}).isOpaque());
}

void MultiSliderComponent::setBarFromY(int index, float y)
{
    auto* bar = bars[index];
    // The slider's own listeners hear of the change later; this component's listeners are called
    // at once below and read the new value from the bar.
    bar->setValue(getValueForY(y), juce::sendNotificationAsync);
    listeners.call([this, bar, index](Listener& l) { l.barValueChanged(this, bar, index); });
}

void MultiSliderComponent::startDrag(int index)
{
    dragState = std::make_unique<DragState>(*this, index);
}

void MultiSliderComponent::endDrag()
{
    dragState.reset();
}

void MultiSliderComponent::mouseDown(const juce::MouseEvent& event)
{
    // Any drag still open is closed first, so its barDragEnded comes before the new bar's
    // barDragStarted.
    endDrag();
    if (!isEnabled())
        return;
    dragIndex = getBarIndexAt(event.position.x);
    lastDragY = (float)juce::roundToInt(event.position.y);
    startDrag(dragIndex);
    setBarFromY(dragIndex, event.position.y);
    repaint();
}

void MultiSliderComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    if (dragIndex >= 0)
        bars[dragIndex]->mouseUp(event.getEventRelativeTo(bars[dragIndex]));

    const int index = getBarIndexAt(event.position.x);
    const float y = event.position.y;
    // A drag with no bar held, such as one that began while disabled, has no earlier bar, so no
    // bars are filled in.
    const int old = dragIndex < 0 ? index : dragIndex;
    // Ending the old drag before starting the new one matters: assigning a new DragState without
    // endDrag would report the new start before the old end.
    if (index != dragIndex)
    {
        endDrag();
        startDrag(index);
    }

    // Example: from bar 1 at y = 10 to bar 4 at y = 40, bars 2, 3 and 4 get y = 20, 30 and 40.
    // Bars passed over get values but no drag of their own.
    if (std::abs(index - old) > 1)
    {
        const int direction = index > old ? 1 : -1;
        for (int j = old + direction; j != index + direction; j += direction)
            setBarFromY(j, (float)(j - old) / (float)(index - old) * (y - lastDragY) + lastDragY);
    }
    else
        setBarFromY(index, y);

    dragIndex = index;
    lastDragY = y;
    repaint();
}

void MultiSliderComponent::mouseUp(const juce::MouseEvent&)
{
    // Cleared first, so a later drag with no press starts without an earlier bar.
    dragIndex = -1;
    endDrag();
}
} // namespace quorin
