#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/**
    Makes the edit field of the labels the look-and-feel builds (the sliders' value boxes), of the
    kind a layer above installs.

    The look-and-feel cannot know the widgets' own field (it pastes through the checked clipboard
    reader, far above this layer), and JUCE's own field reads another application's clipboard text
    unchecked. The kind is the process's, so every look-and-feel instance, the windows' and the
    default one too, builds the same; until one is installed, it is JUCE's. Message thread.
*/
class LabelEditorFactory
{
public:
    using Maker = juce::TextEditor* (*)(const juce::String& name);

    /** The field every later value box edits in; nullptr returns to JUCE's. */
    static void install(Maker maker);

    /** A field of the installed kind, dressed as JUCE's label dresses its own. */
    static juce::TextEditor* createFor(juce::Label& label);

    /** Gives the field the label's font and colours, as JUCE's label gives its own field. */
    static void dressLike(juce::Label& label, juce::TextEditor& editor);

    /** The outline of a field whose label draws the box: none, but for the sign of a refused key
        or paste (the outline taken to the text's colour), which would otherwise not be seen. */
    static void drawOutlineOnlyWhenSigned(juce::Graphics& g, int width, int height, juce::TextEditor& editor);

    LabelEditorFactory() = delete;
};
} // namespace quorin
