#pragma once

#include "framework/services/PluginSettings.h"
#include "hosts/MessageLoop.h"
#include "product/editor/OrlamoAudioProcessorEditor.h"
#include "product/processor/OrlamoAudioProcessor.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace orlamo::test
{
/** A delay processor prepared for stereo at 48 kHz with its editor built the way hosts get it.
    Every test starts without a settings file, except that the update check is off (it would go
    to the network). */
class OrlamoEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        removeSettingsFile();
        processor = makeProcessor();
    }

    void TearDown() override
    {
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }

    static std::unique_ptr<OrlamoAudioProcessor>
    makeProcessor(juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
    {
        // What the plug-in's entry does before it makes a processor.
        OrlamoAudioProcessorEditor::registerWithProcessor();
        juce::AudioProcessor::setTypeOfNextNewPlugin(wrapper);
        auto made = std::make_unique<OrlamoAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        made->setUpPresetManagers(); // as the plug-in's factory does
        made->setPlayConfigDetails(2, 2, 48000.0, 512);
        made->prepareToPlay(48000.0, 512);
        made->getSettings()->setValue(quorin::PluginSettings::Keys::checkVersionOnStartup, "0");
        return made;
    }

    /** Settings are read when a processor is built and saved when it goes: remove them in between. */
    static void removeSettingsFile()
    {
        juce::File file;
        {
            OrlamoAudioProcessor probe;
            file = probe.getSettings()->getFile();
        }
        file.deleteFile();
    }

    quorin::PluginSettings& settings() { return *processor->getSettings(); }

    OrlamoAudioProcessorEditor& openEditor()
    {
        editor.reset(static_cast<OrlamoAudioProcessorEditor*>(processor->createEditor()));
        return *editor;
    }

    /** Writes a picture of the component as name.png for people to look at, and returns it. */
    static juce::Image snapshot(juce::Component& component, const juce::String& name)
    {
        auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
        quorin::test::writePng(image, name);
        return image;
    }

    std::unique_ptr<OrlamoAudioProcessor> processor;
    std::unique_ptr<OrlamoAudioProcessorEditor> editor;
};
} // namespace orlamo::test
