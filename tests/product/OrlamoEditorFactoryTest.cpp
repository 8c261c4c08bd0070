// The processor library links without the editor: it builds its editor through the factory the
// editor registers, and has none before.
#include "product/processor/OrlamoAudioProcessor.h"

#include <gtest/gtest.h>

namespace orlamo::test
{
namespace
{
OrlamoAudioProcessor* askedFor = nullptr;

quorin::PluginEditor* recordingFactory(OrlamoAudioProcessor& processor)
{
    askedFor = &processor;
    return nullptr;
}

TEST(OrlamoEditorFactory, aProcessorHasAnEditorOnlyOnceAFactoryIsRegisteredAndBuildsItThere)
{
    OrlamoAudioProcessor processor;
    OrlamoAudioProcessor::setEditorFactory(nullptr);
    EXPECT_FALSE(processor.hasEditor());
    EXPECT_EQ(processor.createEditor(), nullptr);

    OrlamoAudioProcessor::setEditorFactory(&recordingFactory);
    EXPECT_TRUE(processor.hasEditor());
    askedFor = nullptr;
    EXPECT_EQ(processor.createEditor(), nullptr); // the stand-in factory builds none
    EXPECT_EQ(askedFor, &processor);

    OrlamoAudioProcessor::setEditorFactory(nullptr);
}
} // namespace
} // namespace orlamo::test
