# Edits of the VST3 wrapper copy for the host's run loop on Linux (see cmake/QuorinJuceClient.cmake
# for how edits are applied and checked).
#
# quorin_juce_client_vst3_run_loop_edits()
#     While any editor is open, the plug-in's messages (its painting, and its reports to the host)
#     run only from the host's run loop: JUCE stops its own message thread then. One event handler
#     serves every view in the process and counts each view's run loop once. Hosts such as Ardour
#     give every view the same loop, so a closing view must forget its own count only: JUCE erased
#     every count of that loop and left the other open editors with no message loop at all.

function(quorin_juce_client_vst3_run_loop_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_vst3_include(framework/processor/HostRunLoops.h)

    quorin_juce_client_edit(${wrapper}
[=[
            refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });
]=]
[=[
            // Quorin: forget this view's count of the loop only (quorin::HostRunLoops).
            refreshAttachedEventLoop ([this, runLoop] { quorin::HostRunLoops::forgetOne (hostRunLoops, runLoop); });
]=])
endfunction()
