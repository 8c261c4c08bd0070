#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrlamoAudioProcessor;

namespace bv::Sorvel
{
/** The about box: a dark panel over the whole editor with the product's name, the version line of
    the running build, the maker's web site and the maker's name. Any click hides it; a click on
    the link also opens the site. */
class AboutComponent : public juce::Component
{
public:
    /** The maker's home page, opened by the link; the link shows its host name. */
    static constexpr const char* makerHomePage = "https://www.brenvo.com";

    explicit AboutComponent(OrlamoAudioProcessor& processor);
    ~AboutComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void colourChanged() override;

    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    const juce::Label& getMakerLabel() const noexcept { return makerLabel; }
    juce::Label& getLinkLabel() noexcept { return linkLabel; }

    /** The host part of a web address: between the scheme and the first "/" or ":" after it. */
    static juce::String getHostName(const juce::String& address);

private:
    void applyColours();

    OrlamoAudioProcessor* const processor;
    const juce::Colour backgroundColour{0xff121212};
    juce::Label nameLabel, versionLabel, makerLabel, linkLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};
} // namespace bv::Sorvel
