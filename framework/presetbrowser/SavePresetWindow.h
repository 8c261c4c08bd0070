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
    /** Kept inside the editor that holds it: a window larger than a shrunk editor would leave its
        buttons out of reach. */
    void parentSizeChanged() override;
    /** A shown form has the focus in Name, not the window that holds it. */
    void showWindow(bool show) override;
    void savePresetComponentClosed(SavePresetComponent* closedForm) override;

private:
    SavePresetComponent form;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SavePresetWindow)
};
} // namespace quorin
