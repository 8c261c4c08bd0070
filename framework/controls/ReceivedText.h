#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/SelectionReader.h"

#include <string>
#include <string_view>

namespace quorin
{
/**
    Text that reaches an edit field as bytes from outside the process (the clipboard, a drop), made
    safe before anything walks over it.

    JUCE keeps bytes that are not UTF-8 in its strings as they came, and steps over as many bytes as
    a lead byte announces: a text cut inside its last character (the system's clipboard delivers at
    most a fixed number of bytes of a selection) makes every later walk read past the end of the
    text. Here the bytes pass the one decoder, and only whole, well-formed characters are kept: a
    cut or broken sequence is dropped, and the result says so.
*/
class ReceivedText
{
public:
    /** The most bytes read of another application's clipboard text: the reader says what it cut. */
    static constexpr size_t clipboardBytesRead = SelectionReader::mostBytes;

    struct Checked
    {
        /** Whole, well-formed characters only. */
        juce::String text;
        /** Whether anything of the bytes was dropped, or the source cut them short. */
        bool cut = false;
        /** The clipboard's owner never answered: nothing was taken (and the text counts as cut, so
            a field that tells of cut text tells of this too). */
        bool unanswered = false;
        /** The clipboard's owner answered but sent its text too slowly: nothing was taken (and
            the text counts as cut, as for an owner that never answered). */
        bool tooSlow = false;
    };

    /** The text of the bytes through the one decoder (a byte-order mark read as it says), with
        every sequence that is not a whole, shortest-form UTF-8 character (not a surrogate, at most
        U+10FFFF) dropped. */
    static Checked fromBytes(std::string_view bytes);

    /** The same for a string built from bytes that nobody checked: only its bytes up to the
        terminating zero are read. */
    static Checked fromString(const juce::String& received);

    /** The system clipboard's text, read whole up to the reader's bound and checked; cut when the
        reader cut it or its owner did not answer. Message thread. */
    static Checked fromClipboard();

    /** The same check, the whole characters kept as UTF-8 bytes: for a field that holds its text in
        a form of its own, without a library string built and walked between. */
    struct CheckedUtf8
    {
        std::string utf8;
        bool cut = false;
        bool unanswered = false;
        bool tooSlow = false;
    };
    static CheckedUtf8 utf8FromBytes(std::string_view bytes);
    static CheckedUtf8 utf8FromClipboard();

    ReceivedText() = delete;
};
} // namespace quorin
