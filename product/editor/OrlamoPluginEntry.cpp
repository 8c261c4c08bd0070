// The plug-in's entry point. It sits beside the editor, the one layer that knows the whole product,
// so that the processor library links without it and still builds its editor.
#include "product/editor/OrlamoAudioProcessorEditor.h"
#include "product/processor/OrlamoAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    OrlamoAudioProcessorEditor::registerWithProcessor();
    auto* processor = new OrlamoAudioProcessor();
    processor->setUpPresetManagers();
    return processor;
}
