/*
 * Pure virtual host interfaces for describing one processing component field by field. Each Add
 * call names a field index and its kind: audio, clock, side-chain, data ports, private or
 * temporary data, MIDI nodes or meters. Process procedures are registered with properties, and the
 * host returns their selectors. V2 and V3 extend the earlier version by inheritance, so an object
 * of a later version can also be used as any earlier one.
 */
#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

// The host's description of one processing component of an effect.
class AAX_IACFComponentDescriptor : public IACFUnknown
{
public:
    // Empties the descriptor, whose fields are otherwise built up by the Add calls below.
    virtual AAX_Result Clear() = 0;
    virtual AAX_Result AddReservedField(AAX_CFieldIndex inFieldIndex, uint32_t inFieldType) = 0;
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddSampleRate(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddClock(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddSideChainIn(AAX_CFieldIndex inFieldIndex) = 0;
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex inFieldIndex, uint32_t inPacketSize,
                                     AAX_EDataInPortType inPortType) = 0;
    virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex inFieldIndex, int32_t inStemFormat,
                                        const char inNameUTF8[]) = 0;
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex inFieldIndex, int32_t inDataSize,
                                      uint32_t inOptions) = 0;
    virtual AAX_Result AddDmaInstance(AAX_CFieldIndex inFieldIndex, int32_t inDmaMode) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex inFieldIndex, AAX_EMIDINodeType inNodeType,
                                   const char inNodeName[], uint32_t inChannelMask) = 0;
    // The native form passes function pointers directly and gets one selector back through
    // oProcID.
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc inProcessProc, IACFUnknown* inProperties,
                                             AAX_CInstanceInitProc inInstanceInitProc,
                                             AAX_CBackgroundProc inBackgroundProc,
                                             AAX_CSelector* oProcID) = 0;
    // The TI form names a DLL file and symbol strings instead of passing pointers.
    virtual AAX_Result AddProcessProc_TI(const char inDLLFileNameUTF8[], const char inProcessProcSymbol[],
                                         IACFUnknown* inProperties, const char inInstanceInitProcSymbol[],
                                         const char inBackgroundProcSymbol[], AAX_CSelector* oProcID) = 0;
    // inMeterIDs must point to inMeterCount IDs.
    virtual AAX_Result AddMeters(AAX_CFieldIndex inFieldIndex, const AAX_CTypeID* inMeterIDs,
                                 uint32_t inMeterCount) = 0;
};

class AAX_IACFComponentDescriptor_V2 : public AAX_IACFComponentDescriptor
{
public:
    virtual AAX_Result AddTemporaryData(AAX_CFieldIndex inFieldIndex, uint32_t inDataElementSize) = 0;
};

class AAX_IACFComponentDescriptor_V3 : public AAX_IACFComponentDescriptor_V2
{
public:
    // Fills the caller's oProcIDs array of inProcIDsSize entries instead of returning a single
    // selector.
    virtual AAX_Result AddProcessProc(IACFUnknown* inProperties, AAX_CSelector* oProcIDs,
                                      int32_t inProcIDsSize) = 0;
};
