#pragma once

#include "framework/controls/DisplayTextComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorin
{
/** The overlay that announces a new version: a dimmed layer over the whole editor with a box that
    shows the change log, a button to the download page and a close button. It does not hide
    itself; its listener does. */
class UpdateChangeLogComponent : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void changeLogClosed(UpdateChangeLogComponent* overlay, bool downloadPageOpened,
                                     bool closed) = 0;
    };

    UpdateChangeLogComponent();
    ~UpdateChangeLogComponent() override;

    void setDownloadPageUrl(const juce::String& address);
    const juce::URL& getDownloadPageUrl() const noexcept { return downloadPage; }
    void setChangeLogText(const juce::String& text);

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    /** The box in the middle, in the overlay's coordinates. */
    juce::Rectangle<int> getBoxBounds() const;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getDownloadButton() noexcept { return downloadButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    DisplayTextComponent& getChangeLogText() noexcept { return changeLogText; }

    /** Opens the download page; replaceable so that tests launch no browser. */
    std::function<void(const juce::URL&)> openPage;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override { colourChanged(); }
    void buttonClicked(juce::Button* button) override;

private:
    juce::ListenerList<Listener> listeners;
    // The box as fractions of the overlay: x and width of its width, y and height of its height.
    static constexpr float boxX = 0.22f, boxY = 0.25f, boxWidth = 0.56f, boxHeight = 0.5f;
    juce::Label titleLabel;
    juce::TextButton downloadButton;
    juce::TextButton closeButton;
    DisplayTextComponent changeLogText;
    juce::URL downloadPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UpdateChangeLogComponent)
};
} // namespace quorin
