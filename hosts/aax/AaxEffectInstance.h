#pragma once

#include "AAX_IMIDINode.h"
#include "FakeController.h"
#include "HostEffectInterfaces.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorin::aaxhost
{
class FakeEffectDescriptor;
class FakeHost;

// One field of a component's algorithm context, as the plug-in described it.
struct AlgorithmField
{
    std::string
        kind; // "AudioIn", "AudioOut", "AudioBufferLength", "DataInPort", "MIDINode", "PrivateData", ...
    uint32_t size = 0; // packet or private-data size in bytes
};

// A component of a registered effect: its fields, properties and native process procedure.
struct ComponentLayout
{
    std::map<uint32_t, AlgorithmField> fields;
    std::map<int32_t, int32_t> properties;
    void* processProc = nullptr;
};

// The components of an effect, in the order the plug-in added them, with the fields the host's
// call log recorded for each.
std::vector<ComponentLayout> describedComponents(const FakeHost& host, const FakeEffectDescriptor& effect);

// A MIDI port of the algorithm: the host fills it before each block.
class HostMidiNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override;
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;

    std::vector<AAX_CMidiPacket> packets;
    std::vector<AAX_CMidiPacket> posted;

private:
    AAX_CMidiStream stream;
};

// A run-time instance of a registered effect, driven as a host drives one: the effect parameters
// made through the effect's factory procedure and initialised with a fake controller, private
// fields reset through the effect, automation requests confirmed, and audio run through the
// component's process procedure with the context laid out as the component described it.
class AaxEffectInstance
{
public:
    using CreateProc = void* (*)();

    AaxEffectInstance(FakeHost& host, const FakeEffectDescriptor& effect, ComponentLayout component,
                      FakeControllerOptions options = {});
    ~AaxEffectInstance();

    AaxEffectInstance(const AaxEffectInstance&) = delete;
    AaxEffectInstance& operator=(const AaxEffectInstance&) = delete;

    // Initialises the effect and resets its private fields; the effect's result.
    AAX_Result initialize();
    // Uninitialises and gives back the host's reference (also done on destruction).
    void shutdown();

    HostEffectParametersV4& effect() { return *parameters; }
    FakeController& controller() { return fakeController; }

    // Confirms every waiting automation request through the effect, then lets it post its packets.
    int confirmAutomation();

    // Runs one block through the process procedure; inputs and outputs hold one pointer per channel.
    void process(const std::vector<const float*>& inputs, const std::vector<float*>& outputs, int samples,
                 std::vector<AAX_CMidiPacket> midi = {});

    // Opens the editor as a host does: the object made through the effect's GUI factory procedure
    // and initialised with the instance's controller (once), then its view put into the container
    // (a view container's unknown; null puts it into none). The first failing result, or
    // AAX_ERROR_NULL_OBJECT when the effect makes no editor object.
    AAX_Result openEditor(IACFUnknown* viewContainer);
    // Takes the view out of its container; the editor object stays for the next openEditor.
    AAX_Result detachEditor();
    // Detaches the view, uninitialises the editor object and gives back the host's reference.
    // Shutdown does this before the effect goes.
    void closeEditor();
    // The open editor object, null when none.
    HostEffectGUI* editor() const { return gui; }

    // Queries by parameter identifier; chunks as the data after the record's header.
    std::string parameterName(const char* id) const;
    double normalizedValue(const char* id) const;
    double defaultValue(const char* id) const;
    std::vector<unsigned char> chunk(AAX_CTypeID id) const;
    AAX_Result setChunk(AAX_CTypeID id, const std::vector<unsigned char>& data);
    bool compareChunk(AAX_CTypeID id, const std::vector<unsigned char>& data) const;

    HostMidiNode midiIn;

private:
    ComponentLayout layout;
    FakeController& fakeController;
    CreateProc createGuiProc = nullptr;
    HostEffectParametersV4* parameters = nullptr;
    HostEffectGUI* gui = nullptr;
    bool guiAttached = false;
    bool initialised = false;

    std::vector<void*> context;
    std::map<uint32_t, std::vector<uint64_t>> privateFields;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    int32_t bufferLength = 0;
    int32_t bypassWord = 0;
    uint32_t bypassField = 0;
};
} // namespace quorin::aaxhost
