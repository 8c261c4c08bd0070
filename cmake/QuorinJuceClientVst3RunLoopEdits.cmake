# Edits of the VST3 wrapper copy for the host's run loop on Linux (see cmake/QuorinJuceClient.cmake
# for how edits are applied and checked).
#
# quorin_juce_client_vst3_run_loop_edits()
#     While any editor is open, the plug-in's messages (its painting, and its reports to the host)
#     run only from the host's run loop: JUCE stops its own message thread then. One event handler
#     serves every view in the process and counts each view's run loop once. Hosts such as Ardour
#     give every view the same loop, so a closing view must forget its own count only: JUCE erased
#     every count of that loop and left the other open editors with no message loop at all.
#     A host's loop hands over a descriptor only when it is readable, and X events that a round trip
#     (a sync, a query, the check for a finished shared-memory paint) read into Xlib's queue leave
#     the display's descriptor unreadable: after each handler the events so queued are dispatched,
#     or an editor's first expose could wait there for ever and the editor stay blank.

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

    quorin_juce_client_edit(${wrapper}
[=[
        updateCurrentMessageThread();
        LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
]=]
[=[
        updateCurrentMessageThread();
        LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);

        // Quorin: events already read into Xlib's queue make no descriptor readable; dispatch them.
        if (auto* windows = XWindowSystem::getInstanceWithoutCreating())
        {
            if (auto* display = windows->getDisplay())
            {
                const auto queued = [display]
                {
                    XWindowSystemUtilities::ScopedXLock xLock;
                    return X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
                }();

                if (queued)
                    LinuxEventLoopInternal::invokeEventLoopCallbackForFd (X11Symbols::getInstance()->xConnectionNumber (display));
            }
        }
]=])
endfunction()
