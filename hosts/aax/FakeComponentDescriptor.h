/*
 * Declares the fake component descriptor, whose interface version is fixed at construction and
 * whose registered process procedures are kept for inspection, alongside a one-shot failure
 * switch.
 */
#pragma once

#include "FakeObject.h"
#include "HostInterfaces.h"

#include <string>
#include <vector>

namespace quorin::aaxhost
{
class FakePropertyMap;

// A host component descriptor of a chosen version (1 to 3). Fields are recorded in the host's
// call log; process procedures are kept with the identifiers the host gave them.
class FakeComponentDescriptor : public HostComponentDescriptorV3, public FakeObject
{
public:
    // One registered process procedure. native selects whether the code pointers or the library
    // and symbol names apply, and properties is null when the plug-in passed a map this host did
    // not make.
    struct ProcessProc
    {
        bool native = true;
        void* processProc = nullptr; // native only
        void* initProc = nullptr;
        void* backgroundProc = nullptr;
        std::string dllName, processSymbol, initSymbol, backgroundSymbol; // TI only
        FakePropertyMap* properties = nullptr;
        // Set from the host when the procedure is stored; it is the same value the plug-in
        // receives.
        uint32_t id = 0;
    };

    FakeComponentDescriptor(FakeHost& owner, int version);

    QUORIN_FAKE_UNKNOWN

    AAX_Result Clear() override;
    AAX_Result AddReservedField(uint32_t field, uint32_t fieldType) override;
    AAX_Result AddAudioIn(uint32_t field) override;
    AAX_Result AddAudioOut(uint32_t field) override;
    AAX_Result AddAudioBufferLength(uint32_t field) override;
    AAX_Result AddSampleRate(uint32_t field) override;
    AAX_Result AddClock(uint32_t field) override;
    AAX_Result AddSideChainIn(uint32_t field) override;
    AAX_Result AddDataInPort(uint32_t field, uint32_t packetSize, int32_t portType) override;
    AAX_Result AddAuxOutputStem(uint32_t field, int32_t stemFormat, const char* name) override;
    AAX_Result AddPrivateData(uint32_t field, int32_t size, uint32_t options) override;
    AAX_Result AddDmaInstance(uint32_t field, int32_t mode) override;
    AAX_Result AddMIDINode(uint32_t field, int32_t nodeType, const char* name, uint32_t channelMask) override;
    AAX_Result AddProcessProc_Native(void* processProc, IACFUnknown* properties, void* initProc,
                                     void* backgroundProc, uint32_t* procID) override;
    AAX_Result AddProcessProc_TI(const char* dllName, const char* processSymbol, IACFUnknown* properties,
                                 const char* initSymbol, const char* backgroundSymbol,
                                 uint32_t* procID) override;
    AAX_Result AddMeters(uint32_t field, const AAX_CTypeID* meterIDs, uint32_t count) override;
    AAX_Result AddTemporaryData(uint32_t field, uint32_t elementSize) override;
    AAX_Result AddProcessProc(IACFUnknown* properties, uint32_t* procIDs, int32_t capacity) override;

    // Decides which descriptor interfaces the constructor offers, and stays constant afterwards.
    const int version;
    // Kept in registration order; only successful registrations appear, and Clear empties it.
    std::vector<ProcessProc> processProcs;

    // The result the next process-procedure registration answers with (then success again).
    AAX_Result nextProcessProcResult = AAX_SUCCESS;

private:
    AAX_Result field(const std::string& call);
    // Shared by all three registration calls; it applies the one-shot result and assigns the
    // identifier.
    AAX_Result addProcessProc(ProcessProc proc, uint32_t* procID);
};
} // namespace quorin::aaxhost
