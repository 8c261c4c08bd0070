#pragma once

#include <cstddef>
#include <string>

namespace quorin
{
/**
    The text another application holds on the X clipboard, read whole up to a bound, with an
    answer awaited for a bounded time.

    JUCE reads at most a fixed number of bytes of another application's selection, knows no
    incremental transfer and decodes the bytes before anyone can check them. Here the owner is asked
    for UTF-8 (then Latin-1 text, then whatever text it has), its answer is awaited at most
    answerTimeoutMs, and the property is read, incrementally where the owner sends it so, up to
    mostBytes; what lies beyond is left and the text said to be cut. The bytes are returned as they
    came (Latin-1 turned into UTF-8): the caller passes them through the one decoder.

    Message thread only: the user pastes there, JUCE's own clipboard text (used as it is when this
    process owns the selection: asking ourselves would wait on the thread that answers) is that
    thread's, and the X error trap is installed there. The transfer runs on a connection of its own,
    so nothing of JUCE's event queue is read or held while it waits; its X errors go through the
    project's trap.
*/
class SelectionReader
{
public:
    /** The largest text a field holds (262,144 characters of four bytes) and a margin for a
        byte-order mark and line-break forms: more is cut there, unless a reader asks for another
        bound (a pasted state is read up to the largest document the XML reader takes). */
    static constexpr size_t mostBytes = 262144 * 4 + 4096;

    /** How long a paste waits for the owner in all, as an editor waits before giving up. */
    static constexpr int answerTimeoutMs = 1000;

    struct Read
    {
        /** The text's bytes as UTF-8, unchecked. */
        std::string bytes;
        /** More was offered than the bound: only the first bytes up to it are here. */
        bool cut = false;
        /** The owner did not answer within answerTimeoutMs: nothing was read. */
        bool unanswered = false;
        /** The owner answered, but was still sending its text in pieces when answerTimeoutMs
            ended: nothing is kept of what came. */
        bool tooSlow = false;
    };

    /** The clipboard's text, else the primary selection's, as JUCE's paste takes them. */
    static Read readClipboard(size_t most = mostBytes);

    /** The text of the named selection, as another client of JUCE's display owns it. */
    static Read readSelection(const char* selectionName, size_t most = mostBytes);

    SelectionReader() = delete;
};
} // namespace quorin
