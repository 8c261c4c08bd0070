/*
 * Fixed-width enumerations, nearly all on int32_t, whose numeric values cross the boundary between
 * host and plug-in. Because nearly every enumerator carries an explicit value, reordering
 * declarations would not change what is exchanged, but changing a value would. Several enums are
 * bit sets whose members are combined with |. The notification and curve enums hold four-character
 * codes of type AAX_CTypeID. The stem formats are built by AAX_STEM_FORMAT from an index and a
 * second number.
 */
#pragma once

// Enumerations of the binding. Values that host and plug-in must agree on beyond what the binding
// itself fixes (property identifiers, stem formats, four-character event codes) are this
// binding's own; our test host reads them from here.

#include "AAX.h"

#include <cstdint>

// Indexed formats run 0 to 20; the second AAX_STEM_FORMAT argument matches the layout's channel
// count, so 5_1 gets 6 and 7_1_2 gets 10.
enum AAX_EStemFormat : int32_t
{
    AAX_eStemFormat_Mono = AAX_STEM_FORMAT(0, 1),
    AAX_eStemFormat_Stereo = AAX_STEM_FORMAT(1, 2),
    AAX_eStemFormat_LCR = AAX_STEM_FORMAT(2, 3),
    AAX_eStemFormat_LCRS = AAX_STEM_FORMAT(3, 4),
    AAX_eStemFormat_Quad = AAX_STEM_FORMAT(4, 4),
    AAX_eStemFormat_5_0 = AAX_STEM_FORMAT(5, 5),
    AAX_eStemFormat_5_1 = AAX_STEM_FORMAT(6, 6),
    AAX_eStemFormat_6_0 = AAX_STEM_FORMAT(7, 6),
    AAX_eStemFormat_6_1 = AAX_STEM_FORMAT(8, 7),
    AAX_eStemFormat_7_0_SDDS = AAX_STEM_FORMAT(9, 7),
    AAX_eStemFormat_7_1_SDDS = AAX_STEM_FORMAT(10, 8),
    AAX_eStemFormat_7_0_DTS = AAX_STEM_FORMAT(11, 7),
    AAX_eStemFormat_7_1_DTS = AAX_STEM_FORMAT(12, 8),
    AAX_eStemFormat_7_0_2 = AAX_STEM_FORMAT(13, 9),
    AAX_eStemFormat_7_1_2 = AAX_STEM_FORMAT(14, 10),
    AAX_eStemFormat_Ambi_1_ACN = AAX_STEM_FORMAT(15, 4),
    AAX_eStemFormat_Ambi_2_ACN = AAX_STEM_FORMAT(16, 9),
    AAX_eStemFormat_Ambi_3_ACN = AAX_STEM_FORMAT(17, 16),
    // Reserved slots keep their index but give 0 as the second argument.
    AAX_eStemFormat_Reserved_1 = AAX_STEM_FORMAT(18, 0),
    AAX_eStemFormat_Reserved_2 = AAX_STEM_FORMAT(19, 0),
    AAX_eStemFormat_Reserved_3 = AAX_STEM_FORMAT(20, 0),
    // A plain count of indexed formats, 0 to 20, not passed through AAX_STEM_FORMAT; compare it
    // with an index, never with an encoded format.
    AAX_eStemFormatNum = 21,

    // Formats a host can always describe, whatever their index.
    AAX_eStemFormat_None = AAX_STEM_FORMAT(-100, 0),
    AAX_eStemFormat_Any = AAX_STEM_FORMAT(-1, 0),

    AAX_eStemFormat_INT32_MAX = INT32_MAX
};

// Property identifiers of property maps. Identifiers run from 10 to 401.
enum AAX_EProperty : int32_t
{
    // Zero lies below MinProp, so it can never name a real property.
    AAX_eProperty_NoID = 0,
    // MinProp shares 10 with ManufacturerID, so a range check is MinProp <= id <= MaxProp; numbers
    // inside that range such as 12 or 16 to 35 have no name here.
    AAX_eProperty_MinProp = 10,

    AAX_eProperty_ManufacturerID = 10,
    AAX_eProperty_ProductID = 11,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_PlugInID_AudioSuite = 14,
    AAX_eProperty_PlugInID_TI = 15,

    // Pointer properties: procedures and symbols of the process procedures.
    AAX_eProperty_NativeProcessProc = 36,
    AAX_eProperty_NativeInstanceInitProc = 37,
    AAX_eProperty_NativeBackgroundProc = 38,
    AAX_eProperty_TIDLLFileName = 39,
    AAX_eProperty_TIProcessProc = 40,
    AAX_eProperty_TIInstanceInitProc = 41,
    AAX_eProperty_TIBackgroundProc = 42,

    AAX_eProperty_SideChainStemFormat = 50,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_NativeAudioBufferLength = 54,

    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_Constraint_AlwaysProcess = 70,
    AAX_eProperty_Constraint_MultiMonoSupport = 71,
    AAX_eProperty_Constraint_DoNotApplyDefaultSettings = 72,
    AAX_eProperty_SupportsSaveRestore = 80,
    AAX_eProperty_SupportsSideChainInput = 81,
    AAX_eProperty_ObservesTransportState = 82,
    AAX_eProperty_Meter_Type = 100,
    AAX_eProperty_Meter_Orientation = 101,

    AAX_eProperty_MaxProp = 401
};

enum AAX_ESupportLevel : int32_t
{
    AAX_eSupportLevel_Uninitialized = 0,
    AAX_eSupportLevel_Unsupported = 1,
    AAX_eSupportLevel_Supported = 2,
    AAX_eSupportLevel_Disabled = 3,
    AAX_eSupportLevel_ByProperty = 4
};

// Each priority other than None is one bit, from bit 28 for Critical down to bit 24 for Lowest, so
// a larger value means a higher priority.
enum AAX_ETracePriorityHost : int32_t
{
    AAX_eTracePriorityHost_None = 0,
    AAX_eTracePriorityHost_Critical = 0x10000000,
    AAX_eTracePriorityHost_High = 0x08000000,
    AAX_eTracePriorityHost_Normal = 0x04000000,
    AAX_eTracePriorityHost_Low = 0x02000000,
    AAX_eTracePriorityHost_Lowest = 0x01000000
};

// Log and Dialog are distinct bits, 1 and 2; Default is 0 and sets neither.
enum AAX_EAssertFlags : int32_t
{
    AAX_eAssertFlags_Default = 0,
    AAX_eAssertFlags_Log = 1,
    AAX_eAssertFlags_Dialog = 2
};

enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1
};

// Orientation flags of a parameter's control, combined with |.
enum AAX_EParameterOrientationBits : int32_t
{
    // The 0-valued names are each axis's default, so they can't be tested with &; test the axis's
    // set bit instead, e.g. (o & RightMinLeftMax) == 0 means LeftMinRightMax. Values combine with
    // |, e.g. TopMinBottomMax | RotaryWrapMode is 1 | 8 = 9, and are stored in the plain int32_t
    // AAX_EParameterOrientation.
    AAX_eParameterOrientation_Default = 0,
    AAX_eParameterOrientation_BottomMinTopMax = 0,
    AAX_eParameterOrientation_TopMinBottomMax = 1 << 0,
    AAX_eParameterOrientation_LeftMinRightMax = 0,
    AAX_eParameterOrientation_RightMinLeftMax = 1 << 1,
    AAX_eParameterOrientation_RotarySingleDotMode = 0,
    AAX_eParameterOrientation_RotaryBoostCutMode = 1 << 2,
    AAX_eParameterOrientation_RotaryWrapMode = 1 << 3,
    AAX_eParameterOrientation_RotarySpreadMode = 1 << 4,
    AAX_eParameterOrientation_RotaryLeftMinRightMax = 0,
    AAX_eParameterOrientation_RotaryRightMinLeftMax = 1 << 5
};
using AAX_EParameterOrientation = int32_t;

enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter = 1,
    AAX_eUpdateSource_Chunk = 2,
    AAX_eUpdateSource_Delay = 3
};

enum AAX_EMeterType : int32_t
{
    AAX_eMeterType_Input = 0,
    AAX_eMeterType_Output = 1,
    AAX_eMeterType_CLGain = 2,
    AAX_eMeterType_EGGain = 3,
    AAX_eMeterType_Analysis = 4,
    AAX_eMeterType_Other = 5,
    AAX_eMeterType_None = 6
};

enum AAX_EMeterOrientation : int32_t
{
    // Default and BottomLeft are the same value, 0.
    AAX_eMeterOrientation_Default = 0,
    AAX_eMeterOrientation_BottomLeft = 0,
    AAX_eMeterOrientation_TopRight = 1,
    AAX_eMeterOrientation_Center = 2
};

enum AAX_EHighlightColor : int32_t
{
    AAX_eHighlightColor_Red = 0,
    AAX_eHighlightColor_Blue = 1,
    AAX_eHighlightColor_Green = 2,
    AAX_eHighlightColor_Yellow = 3,
    // Takes the implicit value 4, the count of colours above, and is not itself a colour.
    AAX_eHighlightColor_Num
};

// 23976 was given 7, after the drop-frame rates, so the values do not follow the order of the
// rates.
enum AAX_EFrameRate : int32_t
{
    AAX_eFrameRate_Undeclared = 0,
    AAX_eFrameRate_24Frame = 1,
    AAX_eFrameRate_25Frame = 2,
    AAX_eFrameRate_2997NonDrop = 3,
    AAX_eFrameRate_2997DropFrame = 4,
    AAX_eFrameRate_30NonDrop = 5,
    AAX_eFrameRate_30DropFrame = 6,
    AAX_eFrameRate_23976 = 7
};

enum AAX_EProcessingState : int32_t
{
    AAX_eProcessingState_Stop = 0,
    AAX_eProcessingState_Start = 1,
    AAX_eProcessingState_StartPass = 2,
    AAX_eProcessingState_EndPass = 3,
    AAX_eProcessingState_BeginPassGroup = 4,
    AAX_eProcessingState_EndPassGroup = 5
};

// Notifications from the host, four-character codes.
enum AAX_ENotificationEvent : AAX_CTypeID
{
    // Enumerator initializers must be constant expressions, so AAX_FourCharCode must be usable at
    // compile time; events are told apart by comparing these AAX_CTypeID values.
    AAX_eNotificationEvent_InsertPositionChanged = AAX_FourCharCode("ITpc"),
    AAX_eNotificationEvent_TrackNameChanged = AAX_FourCharCode("TKnc"),
    AAX_eNotificationEvent_ASPreviewState = AAX_FourCharCode("ASPv"),
    AAX_eNotificationEvent_ASProcessingState = AAX_FourCharCode("ASPr"),
    AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourCharCode("OFen"),
    AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourCharCode("OFex"),
    AAX_eNotificationEvent_SideChainBeingConnected = AAX_FourCharCode("SCcn"),
    AAX_eNotificationEvent_SideChainBeingDisconnected = AAX_FourCharCode("SCdc"),
    AAX_eNotificationEvent_TransportStateChanged = AAX_FourCharCode("TRsc")
};

enum AAX_ECurveType : AAX_CTypeID
{
    // The only member that is not a four-character code.
    AAX_eCurveType_None = 0,
    AAX_eCurveType_EQ = AAX_FourCharCode("AXeq"),
    AAX_eCurveType_Dynamics = AAX_FourCharCode("AXdy"),
    AAX_eCurveType_Reduction = AAX_FourCharCode("AXdr")
};

enum AAX_EResourceType : int32_t
{
    AAX_eResourceType_None = 0,
    AAX_eResourceType_PageTable = 1,
    AAX_eResourceType_PageTableDir = 2
};

// Largest native block as a power of two.
enum AAX_EAudioBufferLength : int32_t
{
    // Every other member is a power-of-two exponent: the block length is 1 << value, so 512
    // samples is 9 because 1 << 9 = 512.
    AAX_eAudioBufferLength_Undefined = -1,
    AAX_eAudioBufferLength_1 = 0,
    // Exponents 1 to 3, for 2, 4 and 8 samples, have no name here.
    AAX_eAudioBufferLength_16 = 4,
    AAX_eAudioBufferLength_32 = 5,
    AAX_eAudioBufferLength_64 = 6,
    AAX_eAudioBufferLength_128 = 7,
    AAX_eAudioBufferLength_256 = 8,
    AAX_eAudioBufferLength_512 = 9,
    AAX_eAudioBufferLength_1024 = 10,
    // An alias of the 1024-sample member, exponent 10; no longer block has a name.
    AAX_eAudioBufferLength_Max = AAX_eAudioBufferLength_1024
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Global = 2,
    AAX_eMIDINodeType_Transport = 3
};

// Bit flags for keys and buttons, combined with |.
enum AAX_EModifiers : uint32_t
{
    AAX_eModifiers_None = 0,
    AAX_eModifiers_Shift = 1 << 0,
    AAX_eModifiers_Control = 1 << 1,
    AAX_eModifiers_Option = 1 << 2,
    AAX_eModifiers_Command = 1 << 3,
    AAX_eModifiers_SecondaryButton = 1 << 4,
    // These three are aliases: Alt is Option (4), Cntl is Command (8) and WINKEY is Control (2),
    // so each alias tests the same bit as its target.
    AAX_eModifiers_Alt = AAX_eModifiers_Option,
    AAX_eModifiers_Cntl = AAX_eModifiers_Command,
    AAX_eModifiers_WINKEY = AAX_eModifiers_Control
};

enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_UIView = 2,
    AAX_eViewContainer_Type_HWND = 3
};

enum AAX_EComponentInstanceInitAction : int32_t
{
    AAX_eComponentInstanceInitAction_AddingNewInstance = 0,
    AAX_eComponentInstanceInitAction_RemovingInstance = 1,
    AAX_eComponentInstanceInitAction_ResetInstance = 2
};

enum AAX_EDataInPortType : int32_t
{
    AAX_eDataInPortType_Unbuffered = 0,
    AAX_eDataInPortType_Buffered = 1,
    AAX_eDataInPortType_Incremental = 2
};

enum AAX_EPrivateDataOptions : int32_t
{
    // Bit flags; DefaultOptions is 0 and sets neither.
    AAX_ePrivateDataOptions_DefaultOptions = 0,
    AAX_ePrivateDataOptions_KeepOnReset = 1 << 0,
    AAX_ePrivateDataOptions_External = 1 << 1
};

enum AAX_EFieldType : int32_t
{
    AAX_eFieldType_Reserved = 0
};
