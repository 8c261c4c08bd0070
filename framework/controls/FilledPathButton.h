#pragma once

#include "framework/lookandfeel/ControlLookAndFeelMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A button drawn as a filled vector path over a look-and-feel background, with its own paths for
    the normal, the pressed-or-on and the hovered state. The look-and-feel places and colours the path. */
class FilledPathButton : public juce::Button
{
public:
    using QuorinLookAndFeelMethods = FilledPathButtonLookAndFeelMethods;

    FilledPathButton(const juce::String& name, const juce::Path& normal, const juce::Path& down,
                     const juce::Path& over);
    /** The one path serves every state. */
    FilledPathButton(const juce::String& name, const juce::Path& path);
    ~FilledPathButton() override;

    void setPaths(const juce::Path& normal, const juce::Path& down, const juce::Path& over);
    /** Extra insets of the path's area; takes effect at the next paint. */
    void setPathInsets(juce::BorderSize<int> insets);

    const juce::Path& getNormalPath() const { return normalPath; }
    const juce::Path& getDownPath() const { return downPath; }
    const juce::Path& getOverPath() const { return overPath; }
    juce::BorderSize<int> getPathInsets() const { return pathInsets; }

protected:
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    juce::Path normalPath;
    juce::Path downPath;
    juce::Path overPath;
    juce::BorderSize<int> pathInsets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilledPathButton)
};
} // namespace quorin
