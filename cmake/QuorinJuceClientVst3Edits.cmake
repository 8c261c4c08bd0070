# Edits of the VST3 wrapper copy that change what hosts are told about parameters
# (see cmake/QuorinJuceClient.cmake for how edits are applied and checked).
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
