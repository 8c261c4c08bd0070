#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quorin
{
/** A generic about page: a title, a text, three icon links and a closing line. A link opens its
    address with the desktop's browser, started without a shell. Its colours are the look-and-feel's
    about background and text colours; its look-and-feel lays it out. */
class AboutComponent : public juce::Component
{
public:
    struct Link
    {
        juce::Path icon;
        juce::String tooltip, address;
    };

    /** An icon that opens its address through the framework's launcher. */
    class LinkButton : public juce::ShapeButton
    {
    public:
        LinkButton();
        juce::String address;
        void clicked() override;
    };

    AboutComponent(const juce::String& title, const juce::String& text, const std::array<Link, 3>& links,
                   const juce::String& closingLine);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getTextLabel() noexcept { return textLabel; }
    LinkButton& getLinkButton(int index) noexcept { return linkButtons[(size_t)index]; }
    juce::Label& getClosingLabel() noexcept { return closingLabel; }

private:
    juce::Label titleLabel, textLabel;
    std::array<LinkButton, 3> linkButtons;
    juce::Label closingLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};
} // namespace quorin
