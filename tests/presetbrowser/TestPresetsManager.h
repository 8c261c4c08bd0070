#pragma once

#include "framework/presetbrowser/PresetsManagerComponent.h"

namespace quorin::test
{
/** The smallest deriving panel: a browser of every tab, nothing done when preset lists change. */
class TestPresetsManager : public PresetsManagerComponent
{
public:
    explicit TestPresetsManager(PresetFileManager& manager, const juce::String& caption = {})
        : PresetsManagerComponent(manager, std::make_unique<PresetsBrowserTabbedComponent>(manager, 2, 15))
    {
        captionLabel.setText(caption, juce::dontSendNotification);
        startListening();
    }
    void factoryPresetsChanged(PresetFileManager*) override {}
    void designersPresetsChanged(PresetFileManager*) override {}
    void userPresetsChanged(PresetFileManager*) override {}
};
} // namespace quorin::test
