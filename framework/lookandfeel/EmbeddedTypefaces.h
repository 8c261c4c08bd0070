#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** The process-wide embedded fonts, shared through juce::SharedResourcePointer: the first holder
    parses them, the last release frees them. Also holds the installed face that stands in for
    families the system lacks ("Verdana", "arial", the default sans-serif face). */
class EmbeddedTypefaces
{
public:
    EmbeddedTypefaces();

    juce::Font regular;
    juce::Font bold;
    juce::Font mono;

    /** The installed sans-serif faces (DejaVu Sans), or the embedded faces when it is missing. */
    juce::Typeface::Ptr sansTypeface;
    juce::Typeface::Ptr sansBoldTypeface;

    /** The family names of the embedded faces. */
    juce::String getRegularFamily() const { return regular.getTypefaceName(); }
    juce::String getMonoFamily() const { return mono.getTypefaceName(); }

private:
    JUCE_DECLARE_NON_COPYABLE(EmbeddedTypefaces)
};
} // namespace quorin
