// Reads the bytes as a document from outside is read (the one decoder, then SafeXml's reader),
// writes what was read with the product's writer in each text format the product writes, and reads
// that back: it must be the same tree. A crash, a sanitizer report, a JUCE assertion or a tree that
// comes back otherwise stops the run.

#include "framework/core/SafeXml.h"
#include "framework/core/TextDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
/** Stops the run on a JUCE assertion, which the library logs. */
class AbortOnAssertion : public juce::Logger
{
    void logMessage(const juce::String& message) override
    {
        std::fprintf(stderr, "%s\n", message.toRawUTF8());
        if (message.startsWith("JUCE Assertion failure"))
            std::abort();
    }
};

[[noreturn]] void mismatch(const char* what, const juce::MemoryBlock& written)
{
    std::fprintf(stderr, "Round trip failed: %s\nWritten: %.*s\n", what, (int)written.getSize(),
                 static_cast<const char*>(written.getData()));
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: JUCE may assert while the process exits.
    static auto* logger = new AbortOnAssertion;
    juce::Logger::setCurrentLogger(logger);

    std::string decoded;
    const auto text =
        quorin::TextDecoder::toUtf8(std::string_view(reinterpret_cast<const char*>(data), size), decoded);
    if (!text.has_value())
        return 0;
    const auto read = quorin::SafeXml::parseUtf8(text->data(), text->size());
    if (read == nullptr)
        return 0;

    // Preset files, the clipboard and state blocks (one line, with and without the declaration).
    const juce::XmlElement::TextFormat formats[] = {
        {},
        juce::XmlElement::TextFormat().singleLine(),
        juce::XmlElement::TextFormat().singleLine().withoutHeader()};
    for (const auto& format : formats)
    {
        const auto written = quorin::SafeXml::write(*read, format);
        const auto* bytes = static_cast<const char*>(written.getData());
        if (!quorin::SafeXml::isAcceptable(bytes, written.getSize()))
            mismatch("the reader refuses what the writer wrote", written);
        const auto back = quorin::SafeXml::parseUtf8(bytes, written.getSize());
        if (back == nullptr || !back->isEquivalentTo(read.get(), false))
            mismatch("another tree read back", written);
    }
    return 0;
}
