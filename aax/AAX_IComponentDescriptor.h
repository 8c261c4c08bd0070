/*
 * Declares how one component is described. Each Add call binds one field index of the algorithm
 * context to something the host supplies, such as audio buffers, the sample rate, private data or
 * MIDI nodes. After the fields, the plug-in adds a process procedure with an optional property
 * map, and the host returns its selector through the out pointer.
 */
#pragma once

#include "AAX.h"

class AAX_IPropertyMap;

// One processing component of an effect: the fields of its algorithm context and its procedures.
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;

    virtual AAX_Result Clear() = 0;
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddSampleRate(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddClock(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddSideChainIn(AAX_CFieldIndex inFieldIndex) = 0;
    // The port type defaults to buffered when the caller passes only the field index and the
    // packet size.
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex inFieldIndex, uint32_t inPacketSize,
                                     AAX_EDataInPortType inPortType = AAX_eDataInPortType_Buffered) = 0;
    virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex inFieldIndex, int32_t inStemFormat,
                                        const char inNameUTF8[]) = 0;
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex inFieldIndex, int32_t inDataSize,
                                      uint32_t inOptions = AAX_ePrivateDataOptions_DefaultOptions) = 0;
    virtual AAX_Result AddTemporaryData(AAX_CFieldIndex inFieldIndex, uint32_t inDataElementSize) = 0;
    virtual AAX_Result AddDmaInstance(AAX_CFieldIndex inFieldIndex, int32_t inDmaMode) = 0;
    // Meter IDs come as an array and its count. They have the AAX_CTypeID type that
    // AAX_IEffectDescriptor::AddMeterDescription also takes.
    virtual AAX_Result AddMeters(AAX_CFieldIndex inFieldIndex, const AAX_CTypeID* inMeterIDs,
                                 uint32_t inMeterCount) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex inFieldIndex, AAX_EMIDINodeType inNodeType,
                                   const char inNodeName[], uint32_t inChannelMask) = 0;
    virtual AAX_Result AddReservedField(AAX_CFieldIndex inFieldIndex, uint32_t inFieldType) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() const = 0;
    virtual AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* inPropertyMap) const = 0;
    // This native form takes function pointers. AddProcessProc_TI names the same three procedures
    // by symbol strings inside a library file whose name is given in UTF-8.
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc inProcessProc, AAX_IPropertyMap* inProperties,
                                             AAX_CInstanceInitProc inInstanceInitProc,
                                             AAX_CBackgroundProc inBackgroundProc,
                                             AAX_CSelector* oProcID) = 0;
    virtual AAX_Result AddProcessProc_TI(const char inDLLFileNameUTF8[], const char inProcessProcSymbol[],
                                         AAX_IPropertyMap* inProperties,
                                         const char inInstanceInitProcSymbol[],
                                         const char inBackgroundProcSymbol[], AAX_CSelector* oProcID) = 0;
    // This form takes no procedure arguments besides the property map. oProcIDs, with
    // inProcIDsSize as its size, is the output array, and the defaults pass none.
    virtual AAX_Result AddProcessProc(AAX_IPropertyMap* inProperties, AAX_CSelector* oProcIDs = nullptr,
                                      int32_t inProcIDsSize = 0) = 0;

    // Typed form: the process procedure takes the plug-in's own algorithm context.
    template <typename TContext>
    AAX_Result AddProcessProc_Native(
        void(AAX_CALLBACK* inProcessProc)(TContext* const inInstancesBegin[], const void* inInstancesEnd),
        AAX_IPropertyMap* inProperties = nullptr,
        int32_t(AAX_CALLBACK* inInstanceInitProc)(const TContext* inInstanceContext,
                                                  AAX_EComponentInstanceInitAction inAction) = nullptr,
        int32_t(AAX_CALLBACK* inBackgroundProc)() = nullptr, AAX_CSelector* oProcID = nullptr)
    {
        // The casts erase the context type so that the untyped overload can take the procedures.
        // The background procedure has no context parameter, so it is passed without a cast. The
        // process procedure receives a begin array of instance contexts and an end pointer. Only
        // the process procedure is required, because every other argument defaults to null.
        return AddProcessProc_Native(reinterpret_cast<AAX_CProcessProc>(inProcessProc), inProperties,
                                     reinterpret_cast<AAX_CInstanceInitProc>(inInstanceInitProc),
                                     inBackgroundProc, oProcID);
    }
};
