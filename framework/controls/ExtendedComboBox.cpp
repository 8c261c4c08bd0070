#include "framework/controls/ExtendedComboBox.h"

namespace quorin
{
ExtendedComboBox::ExtendedComboBox() : juce::ComboBox(juce::String())
{
    addMouseListener(this, true);
}

ExtendedComboBox::~ExtendedComboBox()
{
    removeMouseListener(this);
}

void ExtendedComboBox::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void ExtendedComboBox::mouseExit(const juce::MouseEvent&)
{
    repaint();
}
} // namespace quorin
