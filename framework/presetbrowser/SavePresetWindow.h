#pragma once

#include "framework/controls/NonModalTopWindow.h"
#include "framework/presetbrowser/SavePresetComponent.h"
#include "framework/presetbrowser/SavePresetComponentListener.h"

namespace quorin
{
class PresetFileManager;

/** The tool window that holds one save-preset form: every show or hide returns the form to its
    first page, and the form's end (saved or cancelled) hides the window. Message thread only. */
class SavePresetWindow : public NonModalTopWindow, public SavePresetComponentListener
{
public:
    SavePresetWindow(PresetFileManager& manager, int folderIconStyle, const juce::String& title,
                     juce::Colour background, juce::Component* editor);
    ~SavePresetWindow() override;

    SavePresetComponent& getForm() noexcept { return form; }

    void visibilityChanged() override;
    /** Kept inside the editor that holds it, whatever moves or sizes it: a window larger than a
        shrunk editor, or hanging over its edge, would leave its buttons out of reach. */
    void parentSizeChanged() override;
    void moved() override;
    void resized() override;
    /** A shown form has the focus in Name, not the window that holds it. */
    void showWindow(bool show) override;
    void savePresetComponentClosed(SavePresetComponent* closedForm) override;

private:
    void keepInsideParent();

    SavePresetComponent form;
    bool fitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SavePresetWindow)
};
} // namespace quorin
