/*
 * Runs an AAX effect inside a test host. describedComponents replays the descriptor calls the host
 * recorded to rebuild each component's context fields, and pairs them with the process procedures
 * the effect kept. An AaxEffectInstance builds the effect-parameters object from the effect's
 * factory and connects it to a fake controller. It then lays out one context slot per field, and
 * process() fills the per-call slots and calls the process procedure once. The expected order is
 * construct, initialize, then process, automation or editor calls, then shutdown, which the
 * destructor also runs.
 */
#include "AaxEffectInstance.h"

#include "AAX_UIDs.h"
#include "FakeComponentDescriptor.h"
#include "FakeEffectDescriptor.h"
#include "FakeHost.h"
#include "FakePropertyMap.h"
#include "FakeString.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace quorin::aaxhost
{
namespace
{
// Splits "ComponentDescriptor.AddPrivateData 5 8 0" into the kind, the field and the first number after it.
bool parseFieldCall(const std::string& call, std::string& kind, uint32_t& field, uint32_t& size)
{
    static const std::string prefix = "ComponentDescriptor.Add";
    // Process-procedure registrations share the prefix but name no context field, so they are
    // skipped here.
    if (call.rfind(prefix, 0) != 0 || call.find("ProcessProc") != std::string::npos)
        return false;
    // For "ComponentDescriptor.AddPrivateData 5 8 0" the rest is "PrivateData 5 8 0", giving kind
    // "PrivateData", field 5 and, below, size 8.
    std::istringstream words(call.substr(prefix.size()));
    words >> kind >> field;
    // A call without a kind word followed by a readable number is not a field declaration.
    if (!words)
        return false;
    size = 0;
    // Only these two kinds carry a size; every other kind keeps 0.
    if (kind == "DataInPort" || kind == "PrivateData")
        words >> size;
    return true;
}
} // namespace

std::vector<ComponentLayout> describedComponents(const FakeHost& host, const FakeEffectDescriptor& effect)
{
    std::vector<ComponentLayout> components;
    // Fields accumulate in current until an AddComponent call closes the component, so fields
    // declared after the last AddComponent are dropped, and a repeated field index keeps the later
    // declaration.
    ComponentLayout current;
    for (const auto& call : host.calls)
    {
        std::string kind;
        uint32_t field = 0, size = 0;
        if (parseFieldCall(call, kind, field, size))
            current.fields[field] = {kind, size};
        else if (call == "EffectDescriptor.AddComponent")
            components.push_back(std::exchange(current, {}));
    }

    // The descriptors the effect kept are the same components in the same order.
    components.resize(std::min(components.size(), effect.components.size()));
    // Components are paired with the effect's descriptors by position; one with no process
    // procedure keeps a null processProc, which the constructor rejects.
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        const auto& procs = effect.components[i]->processProcs;
        if (procs.empty())
            continue;
        components[i].processProc = procs.front().processProc;
        if (procs.front().properties != nullptr)
            components[i].properties = procs.front().properties->properties;
    }
    return components;
}

AAX_CMidiStream* HostMidiNode::GetNodeBuffer()
{
    // The size is a packet count, and the buffer points into packets, so it stays valid only until
    // packets next changes.
    stream.mBufferSize = static_cast<uint32_t>(packets.size());
    stream.mBuffer = packets.data();
    return &stream;
}

AAX_Result HostMidiNode::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    if (packet == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    posted.push_back(*packet);
    return AAX_SUCCESS;
}

AaxEffectInstance::AaxEffectInstance(FakeHost& owner, const FakeEffectDescriptor& effectDescriptor,
                                     ComponentLayout component, FakeControllerOptions options)
    : layout(std::move(component)), fakeController(owner.make<FakeController>(options))
{
    // Looks up a factory by its proc id; a missing id yields nullptr rather than throwing.
    const auto find = [&](AAX_CTypeID id) -> CreateProc
    {
        const auto proc = effectDescriptor.procPtrs.find(id);
        return proc != effectDescriptor.procPtrs.end() ? reinterpret_cast<CreateProc>(proc->second) : nullptr;
    };
    const auto createEffect = find(kAAX_ProcPtrID_Create_EffectParameters);
    createGuiProc = find(kAAX_ProcPtrID_Create_EffectGUI);
    if (createEffect == nullptr || layout.processProc == nullptr)
        throw std::runtime_error("the effect has no effect-parameters factory or no process procedure");

    // The factory hands over a new object with no reference; the host takes the first one.
    parameters = static_cast<HostEffectParametersV4*>(createEffect());
    if (parameters == nullptr)
        throw std::runtime_error("the effect-parameters factory made nothing");
    // This reference is released in shutdown, which also nulls the pointer.
    parameters->AddRef();

    fakeController.inputStemFormat = layout.properties[AAX_eProperty_InputStemFormat];
    fakeController.outputStemFormat = layout.properties[AAX_eProperty_OutputStemFormat];
    fakeController.setEffectParameters(parameters);

    // The context is indexed by field number, so it needs the highest index plus one slots: fields
    // 0, 2 and 5 give 6 slots, with 1, 3 and 4 left null.
    uint32_t fieldCount = 0;
    for (const auto& [index, field] : layout.fields)
        fieldCount = std::max(fieldCount, index + 1);
    context.assign(fieldCount, nullptr);

    for (const auto& [index, field] : layout.fields)
    {
        if (field.kind == "AudioBufferLength")
            context[index] = &bufferLength;
        else if (field.kind == "DataInPort")
        {
            fakeController.declareField(index, field.size);
            // With several DataInPort fields, the last one declared becomes the bypass field.
            bypassField = index;
            context[index] = &bypassWord;
        }
        else if (field.kind == "MIDINode")
            context[index] = static_cast<AAX_IMIDINode*>(&midiIn);
        else if (field.kind == "PrivateData")
        {
            auto& data = privateFields[index];
            // Allocates one element per 8 bytes of the declared size, rounded up: a size of 12
            // gives 2.
            data.assign((field.size + 7) / 8, 0);
            context[index] = data.data();
        }
    }
}

AaxEffectInstance::~AaxEffectInstance()
{
    shutdown();
}

AAX_Result AaxEffectInstance::initialize()
{
    const auto result = parameters->Initialize(fakeController.unknown());
    if (result != AAX_SUCCESS)
        return result;
    // Set only after a successful Initialize, so shutdown calls Uninitialize only for an object
    // that accepted it; a later ResetFieldData failure still leaves it set.
    initialised = true;

    for (auto& [index, data] : privateFields)
    {
        const auto size = layout.fields[index].size;
        if (const auto reset = parameters->ResetFieldData(index, data.data(), size); reset != AAX_SUCCESS)
            return reset;
    }
    return parameters->GenerateCoefficients();
}

void AaxEffectInstance::shutdown()
{
    closeEditor();
    // Makes shutdown harmless to repeat, as the destructor runs it again after an explicit call.
    if (parameters == nullptr)
        return;
    if (initialised)
        parameters->Uninitialize();
    initialised = false;
    fakeController.setEffectParameters(nullptr);
    parameters->Release();
    parameters = nullptr;
}

int AaxEffectInstance::confirmAutomation()
{
    // A confirmed change can ask for more (linked parameters follow): confirm until it settles.
    int confirmed = 0;
    // Caps the rounds at 16, so changes that keep requesting each other cannot loop forever; the
    // counts of every round are summed.
    for (int round = 0; round < 16 && fakeController.pendingRequests() > 0; ++round)
        confirmed += fakeController.pump(
            [this](const char* id, double value)
            { parameters->UpdateParameterNormalizedValue(id, value, AAX_eUpdateSource_Unspecified); });
    // Coefficients are regenerated even when nothing was confirmed.
    parameters->GenerateCoefficients();
    return confirmed;
}

void AaxEffectInstance::process(const std::vector<const float*>& inputs, const std::vector<float*>& outputs,
                                int samples, std::vector<AAX_CMidiPacket> midi)
{
    inputPointers = inputs;
    outputPointers = outputs;
    bufferLength = samples;
    midiIn.packets = std::move(midi);
    bypassWord = 0;
    // The bypass word is cleared on every call and filled only once the plug-in has posted to its
    // field, copying at most the word's size.
    if (const auto* field = fakeController.field(bypassField); field != nullptr && field->posts > 0)
        std::memcpy(&bypassWord, field->bytes.data(),
                    std::min<std::size_t>(sizeof(bypassWord), field->bytes.size()));

    // Audio fields hold the channel arrays themselves, not pointers to them.
    std::vector<void*> instance(context);
    // Audio slots change with each call, so they are set in a copy and the shared context keeps
    // its fixed pointers.
    for (const auto& [index, field] : layout.fields)
    {
        if (field.kind == "AudioIn")
            instance[index] = const_cast<float**>(inputPointers.data());
        else if (field.kind == "AudioOut")
            instance[index] = outputPointers.data();
    }

    void* const instances[] = {instance.data()};
    using ProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
    // The host processes a single instance: the begin array holds one context and the end pointer
    // sits just past it.
    reinterpret_cast<ProcessProc>(layout.processProc)(instances, instances + 1);
}

AAX_Result AaxEffectInstance::openEditor(IACFUnknown* viewContainer)
{
    if (gui == nullptr)
    {
        // The GUI is created and initialised once; later calls only attach it again.
        if (createGuiProc == nullptr || (gui = static_cast<HostEffectGUI*>(createGuiProc())) == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        // The factory hands over a new object with no reference; the host takes the first one.
        gui->AddRef();
        if (const auto result = gui->Initialize(fakeController.unknown()); result != AAX_SUCCESS)
            return result;
    }
    // Marked attached before SetViewContainer, even if it fails, so detachEditor still tries to
    // detach it.
    guiAttached = true;
    return gui->SetViewContainer(viewContainer);
}

AAX_Result AaxEffectInstance::detachEditor()
{
    if (gui == nullptr || !guiAttached)
        return AAX_SUCCESS;
    guiAttached = false;
    return gui->SetViewContainer(nullptr);
}

void AaxEffectInstance::closeEditor()
{
    if (gui == nullptr)
        return;
    // Detaches the view before uninitialising, as a host would.
    detachEditor();
    gui->Uninitialize();
    gui->Release();
    gui = nullptr;
}

std::string AaxEffectInstance::parameterName(const char* id) const
{
    FakeString name;
    parameters->GetParameterName(id, &name);
    return name.str();
}

double AaxEffectInstance::normalizedValue(const char* id) const
{
    // Stays -1 when the call fails to write a value.
    double value = -1.0;
    parameters->GetParameterNormalizedValue(id, &value);
    return value;
}

double AaxEffectInstance::defaultValue(const char* id) const
{
    double value = -1.0;
    parameters->GetParameterDefaultNormalizedValue(id, &value);
    return value;
}

namespace
{
// A chunk record with room for its data, as a host allocates one.
struct ChunkRecord
{
    // Zeroed room for the header up to fData, the data, and 8 spare bytes.
    explicit ChunkRecord(std::size_t dataSize) : bytes(offsetof(AAX_SPlugInChunk, fData) + dataSize + 8, 0)
    {
        get()->fSize = static_cast<int32_t>(dataSize);
    }
    // A record holding the given data, as the host hands a saved chunk back.
    ChunkRecord(AAX_CTypeID id, const std::vector<unsigned char>& data) : ChunkRecord(data.size())
    {
        get()->fChunkID = id;
        std::copy(data.begin(), data.end(), reinterpret_cast<unsigned char*>(get()->fData));
    }
    AAX_SPlugInChunk* get() { return reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()); }
    std::vector<unsigned char> bytes;
};
} // namespace

std::vector<unsigned char> AaxEffectInstance::chunk(AAX_CTypeID id) const
{
    uint32_t size = 0;
    if (parameters->GetChunkSize(id, &size) != AAX_SUCCESS)
        return {};
    ChunkRecord record(size);
    if (parameters->GetChunk(id, record.get()) != AAX_SUCCESS)
        return {};
    const auto* data = reinterpret_cast<const unsigned char*>(record.get()->fData);
    // Returns no more bytes than the size reported before the call, even if the record claims
    // more.
    return {data, data + std::min<int32_t>(record.get()->fSize, static_cast<int32_t>(size))};
}

AAX_Result AaxEffectInstance::setChunk(AAX_CTypeID id, const std::vector<unsigned char>& data)
{
    ChunkRecord record(id, data);
    return parameters->SetChunk(id, record.get());
}

bool AaxEffectInstance::compareChunk(AAX_CTypeID id, const std::vector<unsigned char>& data) const
{
    ChunkRecord record(id, data);
    AAX_CBoolean equal = 0;
    // True only when the call succeeds and the plug-in reports the chunks equal.
    return parameters->CompareActiveChunk(record.get(), &equal) == AAX_SUCCESS && equal != 0;
}
} // namespace quorin::aaxhost
