# Builds a Linux AAX library: JUCE's AAX wrapper around a product, compiled from the build's copy of
# JUCE's client module with Debian's AAX switch taken out, against our own AAX binding (aax/).
#
# quorin_add_aaxdll(<target>
#     LIBRARY_NAME <name>          file name of the library, without ".aaxdll"
#     BUNDLE_ID <reverse.domain>   the effect's identifier
#     PRODUCT_NAME <text>  DESCRIPTION <text>  COMPANY_NAME <text>  COMPANY_WEBSITE <text>
#     COMPANY_EMAIL <text>  VERSION <x.y.z>  MANUFACTURER_CODE <4cc>  PLUGIN_CODE <4cc>
#     AAX_CATEGORY <number>  LINK <libraries...>)
#
# Only the seven component-framework exports leave the library. On Linux the wrapper starts no
# message thread (the first thread that calls in becomes it): JUCE's messages are handled in the
# periodic TimerWakeup calls that a host makes to an effect's parameters and editor on that thread.

# Debian's JUCE turns AAX off in the client module's settings check; the copy for the AAX library
# keeps the switch the build asks for, and its wrapper hashes identifiers without overflow, lists a
# processor's own bypass once (as the master bypass) and starts host parameters at the processor's
# values, and handles JUCE's messages in the host's TimerWakeup calls.
function(quorin_juce_client_aax_edits)
    quorin_juce_client_edit(utility/juce_CheckSettingMacros.h
[=[
#if JucePlugin_Build_AAX
# warning JUCE/Debian disabled AAX support
# undef JucePlugin_Build_AAX
# define JucePlugin_Build_AAX 0
#endif
]=]
[=[
// Quorin: AAX stays as the build sets it; the AAX library brings its own binding.
]=])

    # The parameter-identifier hash overflows a signed integer for longer identifiers (undefined
    # behaviour); unsigned arithmetic gives the same wrapped values.
    quorin_juce_client_edit(AAX/juce_AAX_Wrapper.cpp
[=[
        int32 result = 0;

        while (*paramID != 0)
            result = (31 * result) + (*paramID++);

        return result;
]=]
[=[
        // Quorin: wraps in unsigned arithmetic instead of overflowing.
        return quorin::aax::parameterIdHash (paramID);
]=])

    # Whether the processor's own bypass is among its parameters is asked once the list holds
    # them: asked before, the list is still empty on the first initialisation, and the processor's
    # bypass is listed a second time after its parameters.
    quorin_juce_client_edit(AAX/juce_AAX_Wrapper.cpp
[=[
            auto bypassPartOfRegularParams = isBypassPartOfRegularParemeters();

            juceParameters.update (audioProcessor, forceLegacyParamIDs);
]=]
[=[
            juceParameters.update (audioProcessor, forceLegacyParamIDs);

            // Quorin: asked once the list holds the processor's parameters.
            auto bypassPartOfRegularParams = isBypassPartOfRegularParemeters();
]=])

    # A host parameter starts at the processor's value, not at its default: the processor may
    # start elsewhere, and the host reads its parameters before anything is automated. No
    # automation delegate is set yet, so the host is asked nothing.
    quorin_juce_client_edit(AAX/juce_AAX_Wrapper.cpp
[=[
                parameter->AddShortenedName (juceParam->getName (4).toRawUTF8());
]=]
[=[
                parameter->AddShortenedName (juceParam->getName (4).toRawUTF8());
                // Quorin: the processor's value, set before the host's automation takes over.
                parameter->SetValueWithFloat (juceParam->getValue());
]=])

    # Nothing else runs JUCE's message loop on Linux: the host's periodic wake-up calls on its main
    # thread (the one that became JUCE's message thread) handle the messages waiting.
    quorin_juce_client_edit(AAX/juce_AAX_Wrapper.cpp
[=[
        static AAX_IEffectGUI* AAX_CALLBACK Create()   { return new JuceAAX_GUI(); }
]=]
[=[
        static AAX_IEffectGUI* AAX_CALLBACK Create()   { return new JuceAAX_GUI(); }

        // Quorin: the host's wake-up handles JUCE's messages.
        AAX_Result TimerWakeup() override
        {
            quorin::aax::dispatchPendingMessages();
            return AAX_CEffectGUI::TimerWakeup();
        }
]=])
    quorin_juce_client_edit(AAX/juce_AAX_Wrapper.cpp
[=[
        ~JuceAAX_Processor() override
        {
            activeProcessors.removeAllInstancesOf (this);
        }
]=]
[=[
        ~JuceAAX_Processor() override
        {
            activeProcessors.removeAllInstancesOf (this);
        }

        // Quorin: the host's wake-up handles JUCE's messages.
        AAX_Result TimerWakeup() override
        {
            quorin::aax::dispatchPendingMessages();
            return AAX_CEffectParameters::TimerWakeup();
        }
]=])
    # The declaration of the function the wake-ups call (aax/wrapper/AaxMessageDispatch.cpp), and the
    # identifier hash.
    quorin_juce_client_edit(AAX/juce_AAX_Wrapper.cpp
[=[
using namespace juce;
]=]
[=[
using namespace juce;

#include "aax/wrapper/AaxParameterHash.h"

namespace quorin::aax
{
// Handles the JUCE messages waiting, when called on JUCE's message thread.
void dispatchPendingMessages();
} // namespace quorin::aax
]=])
endfunction()

function(quorin_add_aaxdll target)
    cmake_parse_arguments(ARG "" "LIBRARY_NAME;BUNDLE_ID;PRODUCT_NAME;DESCRIPTION;COMPANY_NAME;COMPANY_WEBSITE;COMPANY_EMAIL;VERSION;MANUFACTURER_CODE;PLUGIN_CODE;AAX_CATEGORY" "LINK" ${ARGN})
    quorin_plugin_definitions(defs
        PRODUCT_NAME "${ARG_PRODUCT_NAME}" COMPANY_NAME "${ARG_COMPANY_NAME}"
        COMPANY_WEBSITE "${ARG_COMPANY_WEBSITE}" COMPANY_EMAIL "${ARG_COMPANY_EMAIL}"
        VERSION ${ARG_VERSION} MANUFACTURER_CODE ${ARG_MANUFACTURER_CODE} PLUGIN_CODE ${ARG_PLUGIN_CODE}
        VST3_CATEGORIES "" AAX_CATEGORY ${ARG_AAX_CATEGORY} BUNDLE_ID "${ARG_BUNDLE_ID}")
    # The package's long name differs from the product name.
    list(FILTER defs EXCLUDE REGEX "^JucePlugin_Desc=")
    list(APPEND defs JucePlugin_Desc="${ARG_DESCRIPTION}")

    quorin_juce_client_copy(aax client_root EDITS quorin_juce_client_state_edits quorin_juce_client_aax_edits)
    add_library(${target} SHARED
        ${client_root}/juce_audio_plugin_client/juce_audio_plugin_client_AAX.cpp
        ${client_root}/juce_audio_plugin_client/juce_audio_plugin_client_utils.cpp
        ${PROJECT_SOURCE_DIR}/aax/wrapper/AaxMessageDispatch.cpp)
    target_compile_definitions(${target} PRIVATE ${defs}
        JucePlugin_Build_VST3=0 JucePlugin_Build_AAX=1 JUCE_INCLUDED_AAX_IN_MM=1
        JUCE_FORCE_LEGACY_PARAMETER_AUTOMATION_TYPE=1 JUCE_SHARED_CODE=0)
    target_include_directories(${target} BEFORE PRIVATE ${client_root})
    target_include_directories(${target} PRIVATE ${JUCE_MODULES_DIR})
    target_compile_options(${target} PRIVATE -w)
    target_link_libraries(${target} PRIVATE ${ARG_LINK} quorin_aax quorin_juce)
    set(exports "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports")
    # Written only when its text changes: a rewrite would relink the library on every configure.
    file(CONFIGURE OUTPUT "${exports}" CONTENT "{\n  global:\n    ACFRegisterPlugin; ACFRegisterComponent; ACFGetClassFactory; ACFCanUnloadNow;\n    ACFStartup; ACFShutdown; ACFGetSDKVersion;\n  local: *;\n};\n" @ONLY)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL
        -Wl,--version-script=${exports})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${exports}")
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${ARG_LIBRARY_NAME}"
        SUFFIX ".aaxdll"
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/plugins"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
