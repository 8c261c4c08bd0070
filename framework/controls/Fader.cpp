/*
 * A slider bound to one plugin parameter. Both constructors call setUp, which builds a rotary
 * QuorinSlider through setUpSlider; that sets the range, decimals and skew and then starts
 * listening. Slider moves go to writeValue, and drags are bracketed by beginEdit and endEdit.
 * dragInProgress lets the destructor close an edit still open. updateFromParam moves the slider
 * without notification, so a parameter change is not written back.
 */
#include "framework/controls/Fader.h"

#include "framework/processor/PluginProcessor.h"

#include <cmath>

namespace quorin
{
Fader::Fader(PluginProcessor& p, const juce::String& parameterId) : PluginWidget(p, parameterId)
{
    setUp();
}

Fader::Fader(PluginProcessor& p, Param* param) : PluginWidget(p, param)
{
    setUp();
}

void Fader::setUp()
{
    // With no parameter no slider is made, and the later methods check for that.
    if (auto* param = getParam())
    {
        setUpSlider(param, new QuorinSlider(param));
        slider->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    }
}

Fader::~Fader()
{
    stopListeningToParam();
    if (dragInProgress)
    {
        dragInProgress = false;
        endEdit();
    }
    if (slider != nullptr)
    {
        slider->removeMouseListener(this);
        slider->removeListener(this);
    }
    slider.reset();
}

int Fader::decimalsForStep(double step)
{
    const float stepF = (float)step;
    // A zero, negative or NaN step gives no decimals; the negated test also catches NaN.
    if (!(stepF > 0.0f))
        return 0;
    // A step of 0.01 gives an inverse of 100, whose logarithm 2 is the number of decimals; a step
    // of 1 gives 0.
    const int inverse = roundHalfToEven(1.0f / stepF);
    // Steps above 2 give 0 here, whose logarithm has no integer part: no decimals then.
    return inverse < 1 ? 0 : (int)std::log10((double)inverse);
}

void Fader::setUpSlider(Param* param, QuorinSlider* newSlider)
{
    // The fader owns the slider it is handed, so it is deleted when there is no parameter to bind.
    if (param == nullptr)
    {
        delete newSlider;
        return;
    }
    if (slider != nullptr)
    {
        slider->removeListener(this);
        slider->removeMouseListener(this);
    }
    if (newSlider != nullptr)
        slider.reset(newSlider);
    else
    {
        slider = std::make_unique<QuorinSlider>(param);
        slider->setSliderStyle(juce::Slider::LinearVertical);
    }

    slider->setName(param->id + "Slider");
    slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider->setTextValueSuffix(param->unit);
    // A double-click returns to the parameter's default.
    slider->setDoubleClickReturnValue(true, param->defaultValue);
    addAndMakeVisible(*slider);
    slider->addMouseListener(this, true);
    slider->setRange((float)param->minimum, (float)param->maximum, (float)param->step);
    // A step of 0 leaves the slider's decimals as they were.
    if ((float)param->step > 0.0f)
    {
        const int decimals = decimalsForStep(param->step);
        slider->numDecimals = decimals;
        slider->setNumDecimalPlacesToDisplay(juce::jmax(0, decimals));
    }
    slider->setSkewFactor(param->skew, false);
    slider->addListener(this);
    slider->setBounds(getLocalBounds());
    // Listening starts last, once the slider exists for updateFromParam.
    listenToParam();
}

void Fader::setPopupDisplayEnabled(bool showOnDrag, bool showOnHover, juce::Component* parentForPopup)
{
    if (slider != nullptr)
        slider->setPopupDisplayEnabled(showOnDrag, showOnHover, parentForPopup, 2000);
}

void Fader::setNumDecimalPlacesToDisplay(int decimals)
{
    if (slider == nullptr)
        return;
    // numDecimals keeps the value as given, even a negative one, while the display gets at least
    // 0.
    slider->numDecimals = decimals;
    slider->setNumDecimalPlacesToDisplay(juce::jmax(0, decimals));
}

void Fader::setRange(double minimum, double maximum, double interval)
{
    if (slider != nullptr)
        slider->setRange(minimum, maximum, interval);
}

void Fader::enablementChanged()
{
    if (slider == nullptr)
        return;
    // Re-enabling restores the flags saved when the fader was disabled.
    if (isEnabled())
        slider->setInterceptsMouseClicks(savedInterceptsMouseClicks, savedInterceptsChildMouseClicks);
    else
    {
        // Clicks fall through to the widget while it is disabled (MIDI learn).
        getInterceptsMouseClicks(savedInterceptsMouseClicks, savedInterceptsChildMouseClicks);
        slider->setInterceptsMouseClicks(false, false);
    }
}

void Fader::resized()
{
    if (slider != nullptr)
        slider->setBounds(getLocalBounds());
}

void Fader::updateFromParam()
{
    auto* param = getParam();
    if (param == nullptr || slider == nullptr)
        return;
    const double value = param->getValue();
    // dontSendNotification keeps sliderValueChanged from writing the value back.
    slider->setValue(value, juce::dontSendNotification);
    // The bubble's text is built here, on the message thread, never by the parameter listener.
    if (isValueBubbleEnabled())
        setTooltip(slider->getTextFromValue(value));
}

void Fader::setTooltip(const juce::String& newTooltip)
{
    PluginWidget::setTooltip(newTooltip);
    if (slider != nullptr)
        slider->setTooltip(newTooltip);
}

void Fader::sliderValueChanged(juce::Slider*)
{
    // With an interval of 0.1, a value of 1e-17 is below 0.01 and is written as 0; with an
    // interval of 0, nothing is zeroed.
    double value = slider->getValue();
    // Drops residues of the slider's arithmetic such as 1e-17 next to 0.
    if (0.1 * slider->getInterval() > std::abs(value))
        value = 0.0;
    writeValue(value);
    if (isValueBubbleEnabled())
        setTooltip(slider->getTextFromValue(slider->getValue()));
}

void Fader::sliderDragStarted(juce::Slider*)
{
    dragInProgress = true;
    // Each beginEdit here is matched by endEdit, either at the end of the drag or in the
    // destructor.
    beginEdit();
}

void Fader::sliderDragEnded(juce::Slider*)
{
    dragInProgress = false;
    endEdit();
}
} // namespace quorin
