#pragma once

// Needs the VST3 SDK's folder on the include path (JUCE's format_types/VST3_SDK).
#include <pluginterfaces/base/ibstream.h>
#include <public.sdk/source/common/memorystream.h>

#include <juce_core/juce_core.h>

namespace quorin::fuzz
{
/**
    A component state handed to IComponent::setState in a stream that tells its size, as many hosts
    give it (JUCE's hosting gives one that does not): JUCE's wrapper then reads the size it is told,
    in one go. The size told can differ from the bytes held, as some hosts' does, and a read may
    hand over fewer bytes than asked, as IBStream allows. Counts the bytes the plug-in reads. Reads
    the block in place: keep the block alive and the stream on the stack.
*/
class SizedStateStream : public Steinberg::MemoryStream, public Steinberg::ISizeableStream
{
public:
    /** toldSize -1 tells the block's size; maxPerRead 0 hands over whatever a read asks for. */
    explicit SizedStateStream(const juce::MemoryBlock& block, Steinberg::int64 toldSizeToUse = -1,
                              Steinberg::int32 maxPerReadToUse = 0)
        : Steinberg::MemoryStream(const_cast<void*>(block.getData()), (Steinberg::TSize)block.getSize()),
          toldSize(toldSizeToUse < 0 ? (Steinberg::int64)block.getSize() : toldSizeToUse),
          maxPerRead(maxPerReadToUse)
    {
    }

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override
    {
        Steinberg::int32 count = 0;
        if (maxPerRead > 0)
            numBytes = juce::jmin(numBytes, maxPerRead);
        const auto result = Steinberg::MemoryStream::read(buffer, numBytes, &count);
        bytesRead += count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        return result;
    }

    Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& size) override
    {
        size = toldSize;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::ISizeableStream::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::ISizeableStream*>(this);
            return Steinberg::kResultOk;
        }
        return Steinberg::MemoryStream::queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return Steinberg::MemoryStream::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return Steinberg::MemoryStream::release(); }

    /** The bytes the plug-in has read so far. */
    juce::int64 bytesRead = 0;

private:
    Steinberg::int64 toldSize;
    Steinberg::int32 maxPerRead;
};
} // namespace quorin::fuzz
