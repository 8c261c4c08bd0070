#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace quorin
{
/**
    Owns the X clipboard (and the primary selection) for the text this library copies, and hands
    it to other applications whole, however long.

    JUCE's own owner refuses a text of 1,000,000 bytes or more and knows no incremental transfer, so
    a long description copied or cut would reach no other application. Every copy of the library,
    JUCE's own text fields included, goes through juce::SystemClipboard::copyTextToClipboard, which
    stores the text and takes both selections for JUCE's message window: once install() has run,
    that step takes them for a window of ours instead. The window lives on a connection of its own,
    whose events the message loop reads (its descriptor is registered with JUCE's event loop, which
    a host's run loop serves in a plug-in), so nothing of JUCE's event handling is changed or
    waited on. Requests for TARGETS, UTF8_STRING, TEXT and (for text that Latin-1 holds) STRING
    are answered; a text larger than the server takes in one request goes incrementally, in pieces
    the requestor asks for by deleting each one. Every X call goes through JUCE's table, so its
    errors (a requestor window that has gone) stay in the library's trap.

    The selection stays ours while the library's JUCE lives (while any instance does), whether
    editors are open or not, until another application takes it; JUCE's shutdown closes the
    connection, and the server then forgets the selection.

    Within this library the owner answers as JUCE's own did: asking who owns a selection gives
    JUCE's message window, and JUCE's local text is the text held, so a paste inside the plug-in
    reads it at once, without a request to itself.

    Message thread only.
*/
class ClipboardOwner
{
public:
    /** The most bytes JUCE's own owner hands over: what a copy can promise when ours is unavailable. */
    static constexpr size_t juceOwnerMostBytes = 1000000 - 1;

    /** Makes JUCE's copies take the selections for our window. XErrorTrap::protect() calls it, so
        it is in place before any window of the plug-in opens; calling it again is cheap. */
    static void install();

    /** Copies the text to the system clipboard as JUCE's copy does (through our owner) and says
        whether other applications can now take it whole. False when our owner is unavailable and
        the text is too long for JUCE's own: then nothing is copied, the caller tells the user, and
        a cut keeps the text. True without X (nothing else could take it). */
    static bool copyText(const juce::String& text);

    /** Whether our window holds the clipboard now. */
    static bool ownsClipboard();

    /** Transfers that went, or are going, in pieces since the library loaded. */
    static int incrementalTransfers();

    ClipboardOwner() = delete;
};
} // namespace quorin
