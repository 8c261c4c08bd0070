/*
 * Makes label edit fields from one process-wide maker: install stores a plain function pointer,
 * and createFor calls it, or builds a plain juce::TextEditor when none is set, then dressLike
 * copies the label's look onto the result. drawOutlineOnlyWhenSigned is a separate painting helper
 * for fields whose label draws the box.
 */
#include "framework/lookandfeel/LabelEditorFactory.h"

namespace quorin
{
namespace
{
// A plain pointer, constant-initialised: no order of static construction or destruction to mind.
LabelEditorFactory::Maker installed = nullptr;
} // namespace

void LabelEditorFactory::install(Maker maker)
{
    installed = maker;
}

juce::TextEditor* LabelEditorFactory::createFor(juce::Label& label)
{
    // The caller owns the returned field. A Maker must return a new, non-null editor, because it
    // is dereferenced on the next line.
    auto* editor = installed != nullptr ? installed(label.getName()) : new juce::TextEditor(label.getName());
    dressLike(label, *editor);
    return editor;
}

void LabelEditorFactory::dressLike(juce::Label& label, juce::TextEditor& editor)
{
    editor.applyFontToAllText(label.getLookAndFeel().getLabelFont(label));
    label.copyAllExplicitColoursTo(editor);
    // Each label editing colour maps onto the field's own id. It is copied only when the label or
    // its look-and-feel has set it, so an unset one leaves the field's default colour.
    for (const auto& [own, field] :
         {std::pair{juce::Label::textWhenEditingColourId, juce::TextEditor::textColourId},
          std::pair{juce::Label::backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId},
          std::pair{juce::Label::outlineWhenEditingColourId, juce::TextEditor::focusedOutlineColourId}})
        if (label.isColourSpecified(own) || label.getLookAndFeel().isColourSpecified(own))
            editor.setColour(field, label.findColour(own));
}

void LabelEditorFactory::drawOutlineOnlyWhenSigned(juce::Graphics& g, int width, int height,
                                                   juce::TextEditor& editor)
{
    const auto id = editor.hasKeyboardFocus(true) ? juce::TextEditor::focusedOutlineColourId
                                                  : juce::TextEditor::outlineColourId;
    const auto colour = editor.findColour(juce::TextEditor::textColourId);
    // Draws only when the active outline colour is set and equals the text colour. For example, an
    // unfocused field whose outlineColourId was never set draws nothing.
    if (!editor.isColourSpecified(id) || editor.findColour(id) != colour)
        return;
    g.setColour(colour);
    g.drawRect(0, 0, width, height, 1);
}
} // namespace quorin
