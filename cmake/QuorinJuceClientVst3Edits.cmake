# Edits of the VST3 wrapper copy that change what hosts are told about parameters and where the
# host's bypass is saved (see cmake/QuorinJuceClient.cmake for how edits are applied and checked).
#
# quorin_juce_client_vst3_parameter_edits()
#     A discrete parameter that names every one of its values (getAllValueStrings gives one text
#     per step) carries VST3's list flag, so hosts show its texts as a list and step its
#     automation instead of ramping through values between the steps.

function(quorin_juce_client_vst3_parameter_edits)
    quorin_juce_client_edit(VST3/juce_VST3_Wrapper.cpp
[=[
            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;
]=]
[=[
            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;

            // Quorin: a discrete parameter that names each of its values is a list to hosts.
            if (param.isDiscrete() && ! isBypassParameter && info.stepCount > 0
                && param.getAllValueStrings().size() == info.stepCount + 1)
                info.flags |= Vst::ParameterInfo::kIsList;
]=])
endfunction()

# quorin_juce_client_vst3_bypass_edits()
#     The host's bypass travels in the wrapper's trailer record after the processor's state, also
#     when the processor owns the bypass parameter (JUCE writes and reads it only for a bypass of
#     its own): a session saved bypassed reopens bypassed, whichever of the two wrote it.

function(quorin_juce_client_vst3_bypass_edits)
    quorin_juce_client_edit(VST3/juce_VST3_Wrapper.cpp
[=[
    void writeJucePrivateStateInformation (MemoryOutputStream& out)
    {
        if (pluginInstance->getBypassParameter() == nullptr)
        {
]=]
[=[
    void writeJucePrivateStateInformation (MemoryOutputStream& out)
    {
        // Quorin: the bypass is saved whoever owns it.
        {
]=])
    quorin_juce_client_edit(VST3/juce_VST3_Wrapper.cpp
[=[
    void setJucePrivateStateInformation (const void* data, int sizeInBytes)
    {
        if (pluginInstance->getBypassParameter() == nullptr)
        {
]=]
[=[
    void setJucePrivateStateInformation (const void* data, int sizeInBytes)
    {
        // Quorin: the saved bypass is restored whoever owns it.
        {
]=])
endfunction()
