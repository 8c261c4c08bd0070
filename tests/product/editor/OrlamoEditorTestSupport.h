#pragma once

#include "product/editor/OrlamoAudioProcessorEditor.h"
#include "product/processor/OrlamoAudioProcessor.h"
#include "tests/support/PngOutput.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace orlamo::test
{
/** A delay processor prepared for stereo at 48 kHz with its editor built the way hosts get it. */
class OrlamoEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<OrlamoAudioProcessor>();
        processor->setPlayConfigDetails(2, 2, 48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
    }

    void TearDown() override
    {
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }

    OrlamoAudioProcessorEditor& openEditor()
    {
        editor.reset(static_cast<OrlamoAudioProcessorEditor*>(processor->createEditor()));
        return *editor;
    }

    /** Lets pending timers and asynchronous updates run on this (the message) thread. */
    static void pumpMessages(int milliseconds = 60)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** Writes a picture of the component as name.png for people to look at. */
    static void snapshot(juce::Component& component, const juce::String& name)
    {
        quorin::test::writePng(component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f), name);
    }

    std::unique_ptr<OrlamoAudioProcessor> processor;
    std::unique_ptr<OrlamoAudioProcessorEditor> editor;
};
} // namespace orlamo::test
