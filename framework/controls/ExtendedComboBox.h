#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A combo box that repaints when the pointer enters or leaves it or any of its children (its text
    label included), so that its hover drawing follows the pointer. */
class ExtendedComboBox : public juce::ComboBox
{
public:
    ExtendedComboBox();
    ~ExtendedComboBox() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    /** Opens the list inside the top-level component (the editor), as the editor's other menus:
        closing it then repaints the page at once instead of waiting for the host's window. */
    void showPopup() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExtendedComboBox)
};
} // namespace quorin
