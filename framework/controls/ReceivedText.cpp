#include "framework/controls/ReceivedText.h"

#include "framework/core/TextDecoder.h"

#include <cstring>
#include <string>

namespace quorin
{
ReceivedText::Checked ReceivedText::fromBytes(std::string_view bytes)
{
    std::string decodedFromUtf16;
    const auto decoded = TextDecoder::toUtf8(bytes, decodedFromUtf16);
    // UTF-16 that no writer wrote is checked as the bytes it is: little of it survives.
    const auto utf8 = decoded.value_or(bytes);
    std::string kept;
    kept.reserve(utf8.size());
    const bool dropped = TextDecoder::appendWholeCharacters(utf8, kept) || !decoded.has_value();
    return {juce::String::fromUTF8(kept.data(), (int)kept.size()), dropped};
}

ReceivedText::Checked ReceivedText::fromString(const juce::String& received)
{
    const char* raw = received.toRawUTF8();
    return fromBytes({raw, std::strlen(raw)});
}

ReceivedText::Checked ReceivedText::fromClipboard()
{
    const auto read = SelectionReader::readClipboard();
    auto checked = fromBytes(read.bytes);
    checked.cut = checked.cut || read.cut || read.unanswered || read.tooSlow;
    checked.unanswered = read.unanswered;
    checked.tooSlow = read.tooSlow;
    return checked;
}
} // namespace quorin
