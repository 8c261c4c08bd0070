/*
 * Passes bytes from outside the process through TextDecoder, keeps only whole characters and
 * reports whether anything was lost. The string, byte and clipboard entry points all go through
 * utf8FromBytes, and the clipboard ones fold the reader's flags into cut.
 */
#include "framework/controls/ReceivedText.h"

#include "framework/core/TextDecoder.h"

#include <cstring>
#include <string>

namespace quorin
{
ReceivedText::CheckedUtf8 ReceivedText::utf8FromBytes(std::string_view bytes)
{
    std::string decodedFromUtf16;
    // The decoded view may point into decodedFromUtf16, so that buffer must live until the append
    // below has finished.
    const auto decoded = TextDecoder::toUtf8(bytes, decodedFromUtf16);
    // UTF-16 that no writer wrote is checked as the bytes it is: little of it survives.
    const auto utf8 = decoded.value_or(bytes);
    CheckedUtf8 checked;
    checked.utf8.reserve(utf8.size());
    checked.cut = TextDecoder::appendWholeCharacters(utf8, checked.utf8) || !decoded.has_value();
    return checked;
}

ReceivedText::Checked ReceivedText::fromBytes(std::string_view bytes)
{
    const auto checked = utf8FromBytes(bytes);
    return {juce::String::fromUTF8(checked.utf8.data(), (int)checked.utf8.size()), checked.cut};
}

ReceivedText::Checked ReceivedText::fromString(const juce::String& received)
{
    const char* raw = received.toRawUTF8();
    // strlen stops at the first zero byte, so anything after an embedded zero is never checked.
    return fromBytes({raw, std::strlen(raw)});
}

ReceivedText::CheckedUtf8 ReceivedText::utf8FromClipboard()
{
    const auto read = SelectionReader::readClipboard();
    auto checked = utf8FromBytes(read.bytes);
    checked.cut = checked.cut || read.cut || read.unanswered || read.tooSlow;
    checked.unanswered = read.unanswered;
    checked.tooSlow = read.tooSlow;
    return checked;
}

ReceivedText::Checked ReceivedText::fromClipboard()
{
    auto checked = utf8FromClipboard();
    return {juce::String::fromUTF8(checked.utf8.data(), (int)checked.utf8.size()), checked.cut,
            checked.unanswered, checked.tooSlow};
}
} // namespace quorin
