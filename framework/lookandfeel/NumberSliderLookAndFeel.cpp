/*
 * Turns a slider into a bare number. The text box fills the whole slider, the track and knob draw
 * nothing, and drawLabel paints the slider's own formatted value in a colour picked by enabled,
 * pressed and hover state. SliderLabelComp passes mouse gestures on to its parent slider, so
 * dragging the number drags the value, and it opens its editor only on a double-click. The editor
 * comes from LabelEditorFactory and takes the slider's colours at the moment it opens.
 */
#include "framework/lookandfeel/NumberSliderLookAndFeel.h"

#include "framework/lookandfeel/LabelEditorFactory.h"

namespace quorin
{
juce::Label* NumberSliderLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    using namespace juce;
    auto* label = new SliderLabelComp();
    // The font is as tall as the slider, and resized keeps it that way.
    label->setFont(monoFont.withHeight((float)slider.getHeight()));
    // The slider's "centered" property defaults to false, which puts the number at the bottom
    // right.
    const bool centred = slider.getProperties().getWithDefault("centered", false);
    label->setJustificationType(centred ? Justification::centred : Justification::bottomRight);
    label->setKeyboardType(TextInputTarget::decimalKeyboard);

    const auto style = slider.getSliderStyle();
    const bool bar = style == Slider::LinearBar || style == Slider::LinearBarVertical;
    const auto text = slider.findColour(Slider::textBoxTextColourId);
    const auto background = slider.findColour(Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour(Slider::textBoxOutlineColourId);
    const auto highlight = slider.findColour(Slider::textBoxHighlightColourId);
    label->setColour(Label::textColourId, text);
    // In the LinearBar styles the resting background is transparent. The editing background is the
    // slider's text-box background in every style.
    label->setColour(Label::backgroundColourId, bar ? Colours::transparentBlack : background);
    label->setColour(Label::outlineColourId, outline);
    label->setColour(TextEditor::textColourId, text);
    label->setColour(Label::backgroundWhenEditingColourId, background);
    label->setColour(TextEditor::outlineColourId, outline);
    label->setColour(TextEditor::highlightColourId, highlight);
    label->setColour(TextEditor::highlightedTextColourId, highlight.contrasting(1.0f));
    // The label itself takes the clicks, not its children, so the overrides below see every
    // gesture and can pass it on.
    label->setInterceptsMouseClicks(true, false);
    return label;
}

juce::Slider::SliderLayout NumberSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // Both areas are the whole slider, so the number covers it and a drag anywhere on it counts.
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = slider.getLocalBounds();
    return layout;
}

void NumberSliderLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    using namespace juce;
    // While the editor is open it shows the text, so nothing is drawn beneath it.
    if (label.isBeingEdited())
        return;
    auto* slider = label.findParentComponentOfClass<Slider>();
    // A label outside any slider falls back to the base drawing.
    if (slider == nullptr)
    {
        QuorinLookAndFeel::drawLabel(g, label);
        return;
    }

    Colour colour;
    // In order of priority: a disabled slider shows its text colour at half alpha, a press on the
    // label shows the rotary fill colour, hovering the label or the slider shows the highlight
    // colour, and otherwise the plain text colour is used.
    if (!slider->isEnabled())
        colour = slider->findColour(Slider::textBoxTextColourId).withMultipliedAlpha(0.5f);
    else if (label.isMouseButtonDown())
        colour = slider->findColour(Slider::rotarySliderFillColourId);
    else if (label.isMouseOver() || slider->isMouseOver())
        colour = slider->findColour(Slider::textBoxHighlightColourId);
    else
        colour = slider->findColour(Slider::textBoxTextColourId);

    g.setColour(colour);
    g.setFont(getLabelFont(label).withHeight((float)slider->getHeight()));
    // The text comes from the slider's own formatting of its value, not from the label's text. It
    // is fitted onto one line and squeezed no further than the label's minimum horizontal scale.
    g.drawFittedText(slider->getTextFromValue(slider->getValue()), label.getLocalBounds(),
                     label.getJustificationType(), 1, label.getMinimumHorizontalScale());
}

//==================================================================================================
NumberSliderLookAndFeel::SliderLabelComp::SliderLabelComp() : juce::Label({}, {}) {}

void NumberSliderLookAndFeel::SliderLabelComp::mouseEnter(const juce::MouseEvent&)
{
    // Repaints so drawLabel switches to the hover colour on entry and back on exit.
    repaint();
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseDown(const juce::MouseEvent& event)
{
    // The right button has no job on a number: a right-button drag changed it unasked.
    if (auto* slider = findSlider(); slider != nullptr && !event.mods.isRightButtonDown())
        slider->mouseDown(event.getEventRelativeTo(slider));
    // Repaints even after a right-button press, so the pressed colour shows.
    repaint();
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseDrag(const juce::MouseEvent& event)
{
    // A right-button drag is dropped, like the press that began it.
    if (auto* slider = findSlider(); slider != nullptr && !event.mods.isRightButtonDown())
        slider->mouseDrag(event.getEventRelativeTo(slider));
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseUp(const juce::MouseEvent& event)
{
    // No editing on a single click: a press on the number starts a drag, and an editor opened
    // by the first click of a double-click would take the second and select only a word.
    if (auto* slider = findSlider(); slider != nullptr && !event.mods.isRightButtonDown())
        slider->mouseUp(event.getEventRelativeTo(slider));
    repaint();
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseDoubleClick(const juce::MouseEvent& event)
{
    // The editor opens with the whole value selected, whichever click the label was set up for.
    if (isEditable() && isEnabled() && !event.mods.isPopupMenu())
        showEditor();
    // The slider still receives the double-click after the editor opens, unless the right button
    // is down.
    if (auto* slider = findSlider(); slider != nullptr && !event.mods.isRightButtonDown())
        slider->mouseDoubleClick(event.getEventRelativeTo(slider));
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseWheelMove(const juce::MouseEvent& event,
                                                              const juce::MouseWheelDetails& wheel)
{
    // Wheel events have no button to filter, so every one reaches the slider.
    if (auto* slider = findSlider())
        slider->mouseWheelMove(event.getEventRelativeTo(slider), wheel);
}

void NumberSliderLookAndFeel::SliderLabelComp::resized()
{
    // An open editor keeps filling the label, and the font follows the new height so the number
    // stays as tall as drawLabel draws it.
    if (auto* editor = getCurrentTextEditor())
        editor->setBounds(getLocalBounds());
    setFont(getFont().withHeight((float)getHeight()));
}

juce::TextEditor* NumberSliderLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* editor = LabelEditorFactory::createFor(*this);
    // Without a border, the edited digits sit where the drawn ones were.
    editor->setBorder(juce::BorderSize<int>(0));
    // Typed digits, the caret and the selection take the slider's colours as they are now: the
    // text box was made before a theme wrote its colours, and a theme change does not remake it.
    if (auto* slider = findSlider())
    {
        const auto text = slider->findColour(juce::Slider::textBoxTextColourId);
        const auto highlight = slider->findColour(juce::Slider::textBoxHighlightColourId);
        editor->setColour(juce::TextEditor::textColourId, text);
        editor->setColour(juce::CaretComponent::caretColourId, text);
        editor->setColour(juce::TextEditor::highlightColourId, highlight);
        editor->setColour(juce::TextEditor::highlightedTextColourId, highlight.contrasting(1.0f));
    }
    // Uses the label's justification, so the digits do not jump sideways when editing starts.
    editor->setJustification(getJustificationType());
    return editor;
}

void NumberSliderLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                    juce::TextEditor& editor)
{
    // Only the refusal sign is drawn. The number's own drawing takes the place of the usual
    // outline.
    LabelEditorFactory::drawOutlineOnlyWhenSigned(g, width, height, editor);
}
} // namespace quorin
