/*
 * Implements a host component descriptor that turns each field call into a line in the host's call
 * log and keeps only process procedures itself. Field calls log their name and numeric arguments
 * separated by spaces, and they always succeed; describedComponents reads those log lines back to
 * lay out the algorithm context. All three kinds of process-procedure registration share one
 * helper, which can be made to fail once and otherwise takes an identifier from the host.
 */
#include "FakeComponentDescriptor.h"

#include "AAX_UIDs.h"
#include "FakeHost.h"
#include "FakePropertyMap.h"

namespace quorin::aaxhost
{
namespace
{
// Null strings become "(null)", so neither a log line nor a stored symbol name is ever built from
// a null pointer.
std::string text(const char* value)
{
    return value != nullptr ? value : "(null)";
}
} // namespace

FakeComponentDescriptor::FakeComponentDescriptor(FakeHost& owner, int descriptorVersion)
    : FakeObject(owner), version(descriptorVersion)
{
    offer(IID_AAX_IACFComponentDescriptor, static_cast<HostComponentDescriptor*>(this));

    // Interfaces are cumulative: version 3 offers all three descriptor interfaces and version 1
    // only the base one, so the plug-in sees just what the chosen version supports.
    if (version >= 2)
        offer(IID_AAX_IACFComponentDescriptor_V2, static_cast<HostComponentDescriptorV2*>(this));

    if (version >= 3)
        offer(IID_AAX_IACFComponentDescriptor_V3, static_cast<HostComponentDescriptorV3*>(this));
}

AAX_Result FakeComponentDescriptor::field(const std::string& call)
{
    // Every field call ends here; the prefix tells descriptor lines apart from other objects'
    // lines in the shared log.
    owner().record("ComponentDescriptor." + call);
    return AAX_SUCCESS;
}

AAX_Result FakeComponentDescriptor::Clear()
{
    // Only process procedures are dropped; field lines already written to the log stay, followed
    // by a Clear line.
    processProcs.clear();
    return field("Clear");
}

AAX_Result FakeComponentDescriptor::AddReservedField(uint32_t index, uint32_t fieldType)
{
    return field("AddReservedField " + std::to_string(index) + " " + std::to_string(fieldType));
}

AAX_Result FakeComponentDescriptor::AddAudioIn(uint32_t index)
{
    return field("AddAudioIn " + std::to_string(index));
}

AAX_Result FakeComponentDescriptor::AddAudioOut(uint32_t index)
{
    return field("AddAudioOut " + std::to_string(index));
}

AAX_Result FakeComponentDescriptor::AddAudioBufferLength(uint32_t index)
{
    return field("AddAudioBufferLength " + std::to_string(index));
}

AAX_Result FakeComponentDescriptor::AddSampleRate(uint32_t index)
{
    return field("AddSampleRate " + std::to_string(index));
}

AAX_Result FakeComponentDescriptor::AddClock(uint32_t index)
{
    return field("AddClock " + std::to_string(index));
}

AAX_Result FakeComponentDescriptor::AddSideChainIn(uint32_t index)
{
    return field("AddSideChainIn " + std::to_string(index));
}

AAX_Result FakeComponentDescriptor::AddDataInPort(uint32_t index, uint32_t packetSize, int32_t portType)
{
    return field("AddDataInPort " + std::to_string(index) + " " + std::to_string(packetSize) + " " +
                 std::to_string(portType));
}

AAX_Result FakeComponentDescriptor::AddAuxOutputStem(uint32_t index, int32_t stemFormat, const char* name)
{
    return field("AddAuxOutputStem " + std::to_string(index) + " " + std::to_string(stemFormat) + " " +
                 text(name));
}

AAX_Result FakeComponentDescriptor::AddPrivateData(uint32_t index, int32_t size, uint32_t options)
{
    return field("AddPrivateData " + std::to_string(index) + " " + std::to_string(size) + " " +
                 std::to_string(options));
}

AAX_Result FakeComponentDescriptor::AddDmaInstance(uint32_t index, int32_t mode)
{
    return field("AddDmaInstance " + std::to_string(index) + " " + std::to_string(mode));
}

AAX_Result FakeComponentDescriptor::AddMIDINode(uint32_t index, int32_t nodeType, const char* name,
                                                uint32_t channelMask)
{
    return field("AddMIDINode " + std::to_string(index) + " " + std::to_string(nodeType) + " " + text(name) +
                 " " + std::to_string(channelMask));
}

AAX_Result FakeComponentDescriptor::AddMeters(uint32_t index, const AAX_CTypeID* meterIDs, uint32_t count)
{
    // Example: field 4 with meter IDs 7 and 9 logs "AddMeters 4 7 9", and a count of zero logs
    // just the field index. meterIDs must hold count entries.
    std::string call = "AddMeters " + std::to_string(index);

    for (uint32_t i = 0; i < count; ++i)
    {
        call += ' ';
        call += std::to_string(meterIDs[i]);
    }

    return field(call);
}

AAX_Result FakeComponentDescriptor::AddTemporaryData(uint32_t index, uint32_t elementSize)
{
    return field("AddTemporaryData " + std::to_string(index) + " " + std::to_string(elementSize));
}

AAX_Result FakeComponentDescriptor::addProcessProc(ProcessProc proc, uint32_t* procID)
{
    // The one-shot result is swapped back to success before it is checked, so one failing
    // registration uses it up and the next one succeeds. A failed procedure is neither stored nor
    // given an identifier.
    if (const auto result = std::exchange(nextProcessProcResult, AAX_SUCCESS); result != AAX_SUCCESS)
        return result;

    // The identifier is taken from the host, not from this descriptor.
    proc.id = owner().nextProcID();
    processProcs.push_back(proc);

    if (procID != nullptr)
        *procID = proc.id;

    return AAX_SUCCESS;
}

AAX_Result FakeComponentDescriptor::AddProcessProc_Native(void* processProc, IACFUnknown* properties,
                                                          void* initProc, void* backgroundProc,
                                                          uint32_t* procID)
{
    owner().record("ComponentDescriptor.AddProcessProc_Native");
    ProcessProc proc;
    proc.processProc = processProc;
    proc.initProc = initProc;
    proc.backgroundProc = backgroundProc;
    // A property map not made by this host is stored as null.
    proc.properties = dynamic_cast<FakePropertyMap*>(properties);
    return addProcessProc(proc, procID);
}

AAX_Result FakeComponentDescriptor::AddProcessProc_TI(const char* dllName, const char* processSymbol,
                                                      IACFUnknown* properties, const char* initSymbol,
                                                      const char* backgroundSymbol, uint32_t* procID)
{
    owner().record("ComponentDescriptor.AddProcessProc_TI");
    ProcessProc proc;
    // TI procedures keep library and symbol names in place of code pointers, and their native
    // pointers stay null.
    proc.native = false;
    proc.dllName = text(dllName);
    proc.processSymbol = text(processSymbol);
    proc.initSymbol = text(initSymbol);
    proc.backgroundSymbol = text(backgroundSymbol);
    proc.properties = dynamic_cast<FakePropertyMap*>(properties);
    return addProcessProc(proc, procID);
}

AAX_Result FakeComponentDescriptor::AddProcessProc(IACFUnknown* properties, uint32_t* procIDs,
                                                   int32_t capacity)
{
    owner().record("ComponentDescriptor.AddProcessProc " + std::to_string(capacity));
    ProcessProc proc;
    proc.properties = dynamic_cast<FakePropertyMap*>(properties);

    uint32_t id = 0;
    const auto result = addProcessProc(proc, &id);

    // The identifier and a following zero entry are written only when the array has room for both.
    // With a null array or a capacity below 2, the procedure is still registered but nothing is
    // written.
    if (result == AAX_SUCCESS && procIDs != nullptr && capacity >= 2)
    {
        procIDs[0] = id;
        procIDs[1] = 0;
    }

    return result;
}
} // namespace quorin::aaxhost
