/*
 * Declares the base data model that a plug-in derives from to answer the host's parameter, chunk,
 * MIDI, curve and page-table queries. Parameters live in the parameter manager and are found by
 * string identifier. The controls-state chunk is rebuilt from those parameters into the chunk
 * parser, skipping any identifier placed in the save filter. Host services are held in owning
 * pointers and lent out as raw pointers by the accessors.
 */
#pragma once

#include "AAX_CChunkDataParser.h"
#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterManager.h"
#include "AAX_CString.h"
#include "AAX_IAutomationDelegate.h"
#include "AAX_IController.h"
#include "AAX_IEffectParameters.h"
#include "AAX_IPageTable.h"
#include "AAX_ITransport.h"

#include <memory>
#include <set>
#include <string>

/** Identifier of the parameter that bypasses the whole effect. */
extern const char* cDefaultMasterBypassID;
/** Identifier of the parameter that follows the host's preview state. */
extern const char* cPreviewID;

/** Type and name of the chunk that holds the value of every saved parameter. */
constexpr AAX_CTypeID kAAX_ControlsStateChunkID = AAX_FourCharCode("elck");
// Both constants are constexpr at namespace scope and so have internal linkage, which gives each
// translation unit its own copy, whereas the two extern identifiers above must be defined exactly
// once in some translation unit of the program.
constexpr const char* kAAX_ControlsStateChunkName = "Complete Controls State";

/** The data model of one plug-in instance: its parameters, their packets towards the algorithm,
    its controls-state chunk and, between Initialize and Uninitialize, the host's controller,
    transport and automation. A plug-in derives from it, adds its parameters in EffectInit and
    overrides what it answers itself. */
class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;
    // Declaring the copy operations suppresses the implicit move operations, so an instance can be
    // neither copied nor moved; the unique_ptr members alone would already rule out copying.
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    ACFRESULT InternalQueryInterface(const acfIID& iid, void** out) override;

    AAX_Result Initialize(IACFUnknown* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID notificationType, const void* notificationData,
                                    uint32_t notificationDataSize) override;

    // The Get queries are const and write their answer through the out-pointer while returning an
    // AAX_Result status, so a caller should check that status before trusting what was written.
    AAX_Result GetNumberOfParameters(int32_t* numControls) const override;
    AAX_Result GetMasterBypassParameter(AAX_IString* identifier) const override;
    AAX_Result GetParameterIsAutomatable(AAX_CParamID identifier, AAX_CBoolean* automatable) const override;
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* numSteps) const override;
    AAX_Result GetParameterName(AAX_CParamID identifier, AAX_IString* name) const override;
    AAX_Result GetParameterNameOfLength(AAX_CParamID identifier, AAX_IString* name,
                                        int32_t nameLength) const override;
    AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) const override;
    AAX_Result SetParameterDefaultNormalizedValue(AAX_CParamID identifier, double value) override;
    AAX_Result GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const override;
    AAX_Result GetParameterOrientation(AAX_CParamID identifier,
                                       AAX_EParameterOrientation* orientation) const override;
    AAX_Result GetParameter(AAX_CParamID identifier, AAX_IParameter** parameter) override;
    AAX_Result GetParameterIndex(AAX_CParamID identifier, int32_t* controlIndex) const override;
    AAX_Result GetParameterIDFromIndex(int32_t controlIndex, AAX_IString* identifier) const override;
    AAX_Result GetParameterValueInfo(AAX_CParamID identifier, int32_t selector,
                                     int32_t* value) const override;
    AAX_Result GetParameterValueFromString(AAX_CParamID identifier, double* value,
                                           const AAX_IString& valueString) const override;
    AAX_Result GetParameterStringFromValue(AAX_CParamID identifier, double value, AAX_IString* valueString,
                                           int32_t maxLength) const override;
    AAX_Result GetParameterValueString(AAX_CParamID identifier, AAX_IString* valueString,
                                       int32_t maxLength) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) override;
    AAX_Result SetParameterNormalizedRelative(AAX_CParamID identifier, double value) override;
    AAX_Result TouchParameter(AAX_CParamID identifier) override;
    AAX_Result ReleaseParameter(AAX_CParamID identifier) override;
    AAX_Result UpdateParameterTouch(AAX_CParamID identifier, AAX_CBoolean touchState) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                              AAX_EUpdateSource source) override;
    AAX_Result UpdateParameterNormalizedRelative(AAX_CParamID identifier, double value) override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result ResetFieldData(AAX_CFieldIndex fieldIndex, void* data, uint32_t dataSize) const override;

    AAX_Result GetNumberOfChunks(int32_t* numChunks) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const override;
    AAX_Result GetNumberOfChanges(int32_t* numChanges) const override;

    AAX_Result TimerWakeup() override;
    AAX_Result GetCurveData(AAX_CTypeID curveType, const float* values, uint32_t numValues,
                            float* outValues) const override;
    AAX_Result GetCustomData(AAX_CTypeID dataBlockID, uint32_t dataSize, void* data,
                             uint32_t* bytesWritten) const override;
    AAX_Result SetCustomData(AAX_CTypeID dataBlockID, uint32_t dataSize, const void* data) override;
    AAX_Result DoMIDITransfers() override;
    AAX_Result RenderAudio_Hybrid(AAX_SHybridRenderInfo* hybridInfo) override;
    AAX_Result UpdateMIDINodes(AAX_CFieldIndex fieldIndex, AAX_CMidiPacket& packet) override;
    AAX_Result UpdateControlMIDINodes(AAX_CTypeID nodeID, AAX_CMidiPacket& packet) override;
    AAX_Result GetCurveDataMeterIds(AAX_CTypeID curveType, uint32_t* xMeterID,
                                    uint32_t* yMeterID) const override;
    AAX_Result GetCurveDataDisplayRange(AAX_CTypeID curveType, float* xMin, float* xMax, float* yMin,
                                        float* yMax) const override;
    // A derived class that overrides only the AAX_IPageTable& overload below hides this one under
    // C++ name lookup, so calls through a derived-class pointer need a using-declaration; calls
    // through the base interface still reach it virtually.
    AAX_Result UpdatePageTable(uint32_t tableType, int32_t tablePageSize, IACFUnknown* hostUnknown,
                               IACFUnknown* pageTableUnknown) const override;

    /** The plug-in's hook for filling a page table. */
    virtual AAX_Result UpdatePageTable(uint32_t tableType, int32_t tablePageSize,
                                       AAX_IPageTable& pageTable) const;
    /** The plug-in's hook, called by Initialize once the host's services are in place. */
    virtual AAX_Result EffectInit();

    // The accessors lend raw pointers that the unique_ptr members below still own, so callers must
    // not delete them, and each is null whenever its member holds nothing; the const forms serve
    // the const query methods.
    AAX_IController* Controller() { return mController.get(); }
    const AAX_IController* Controller() const { return mController.get(); }
    AAX_ITransport* Transport() { return mTransport.get(); }
    const AAX_ITransport* Transport() const { return mTransport.get(); }
    AAX_IAutomationDelegate* AutomationDelegate() { return mAutomationDelegate.get(); }
    const AAX_IAutomationDelegate* AutomationDelegate() const { return mAutomationDelegate.get(); }

protected:
    /** Leaves a parameter out of the controls-state chunk. */
    void FilterParameterIDOnSave(AAX_CParamID identifier);
    bool IsParameterFilteredOnSave(AAX_CParamID identifier) const;
    /** Fills the chunk parser with the value of every parameter that is saved. */
    void BuildChunkData() const;

    // Wraps at 2^32, as the host only compares successive counts.
    uint32_t mNumPlugInChanges = 0;
    // These are mutable because BuildChunkData is const yet must refill the parser, and the
    // recorded size travels with it.
    mutable int32_t mChunkSize = 0;
    mutable AAX_CChunkDataParser mChunkParser;
    int32_t mNumChunkedParameters = 0;
    AAX_CPacketDispatcher mPacketDispatcher;
    AAX_CParameterManager mParameterManager;
    // std::less<> is a transparent comparator, so find can take any key comparable with
    // std::string, such as a C string, without first converting it; an identifier filtered twice
    // is stored once.
    std::set<std::string, std::less<>> mFilteredParameters;
    // Members are destroyed in reverse declaration order, after the destructor body has run: first
    // the automation delegate, transport and controller, then the filter set, parameter manager,
    // packet dispatcher and chunk parser.
    std::unique_ptr<AAX_IController> mController;
    std::unique_ptr<AAX_ITransport> mTransport;
    std::unique_ptr<AAX_IAutomationDelegate> mAutomationDelegate;

private:
    /** Calls visit with every parameter the controls-state chunk holds, in the manager's order,
        until it returns false; self is this object, const or not. */
    template <typename Self, typename Visit>
    static void ForEachChunkedParameter(Self& self, bool assertMissing, Visit&& visit);
    // Overloaded on constness so that const queries get a read-only parameter while setters get a
    // writable one.
    const AAX_IParameter* FindParameter(AAX_CParamID identifier) const;
    AAX_IParameter* FindParameter(AAX_CParamID identifier);
    void ReleaseHostServices();
};
