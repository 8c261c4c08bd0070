#include "framework/presetbrowser/SavePresetWindow.h"

namespace quorin
{
SavePresetWindow::SavePresetWindow(PresetFileManager& manager, int folderIconStyle, const juce::String& title,
                                   juce::Colour background, juce::Component* editor)
    : NonModalTopWindow(title, background), form(manager, folderIconStyle)
{
    setContentNonOwned(&form, false);
    setCentreAroundComponent(editor);
    setResizable(true, false);
    setResizeLimits(240, 200, 2000, 2000);
    form.addListener(this);
}

SavePresetWindow::~SavePresetWindow()
{
    form.removeListener(this);
    // The form is a member: it leaves the content holder before it goes.
    clearContentComponent();
}

void SavePresetWindow::visibilityChanged()
{
    NonModalTopWindow::visibilityChanged();
    form.showMainPage();
}

void SavePresetWindow::showWindow(bool show)
{
    // The base brings the window to the front with the focus on itself.
    NonModalTopWindow::showWindow(show);
    if (show && form.isShowing())
        form.getNameEditor().grabKeyboardFocus();
}

void SavePresetWindow::savePresetComponentClosed(SavePresetComponent*)
{
    showWindow(false);
}
} // namespace quorin
