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

void SavePresetWindow::parentSizeChanged()
{
    NonModalTopWindow::parentSizeChanged();
    keepInsideParent();
}

void SavePresetWindow::moved()
{
    NonModalTopWindow::moved();
    keepInsideParent();
}

void SavePresetWindow::resized()
{
    NonModalTopWindow::resized();
    keepInsideParent();
}

void SavePresetWindow::keepInsideParent()
{
    auto* parent = getParentComponent();
    if (fitting || parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;
    const auto area = parent->getLocalBounds();
    // Plain bounds: the constrainer's minimum size and on-screen amounts would leave the buttons out.
    const auto fitted =
        getBounds()
            .withSize(juce::jmin(getWidth(), area.getWidth()), juce::jmin(getHeight(), area.getHeight()))
            .constrainedWithin(area);
    if (fitted == getBounds())
        return;
    const juce::ScopedValueSetter<bool> guard(fitting, true);
    setBounds(fitted);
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
