/*
 * Implements an instance's parameter side for the host. Parameters live in mParameterManager,
 * which Initialize ties to an automation delegate built from the host's controller. Calls that
 * name a parameter by identifier are forwarded to it, and an unknown identifier mostly answers
 * AAX_ERROR_INVALID_PARAMETER_ID. Host value updates mark the parameter dirty in
 * mPacketDispatcher, which GenerateCoefficients sends on, and raise the change count. State
 * travels in one controls-state chunk built with mChunkParser, with one entry per parameter not
 * filtered on save. GetChunkSize records the size that GetChunk then checks, while SetChunk and
 * CompareActiveChunk read entries back.
 */
#include "AAX_CEffectParameters.h"

#include "AAX_Assert.h"
#include "AAX_UIDs.h"
#include "AAX_VAutomationDelegate.h"
#include "AAX_VController.h"
#include "AAX_VPageTable.h"
#include "AAX_VTransport.h"

#include <cstring>
#include <string_view>

// A registered parameter with this identifier is reported as the master bypass and, through
// Initialize, left out of saved chunks.
const char* cDefaultMasterBypassID = "MasterBypassID";
// Identifier of the parameter that follows the host's preview-state notification.
const char* cPreviewID = "PreviewID";

namespace
{
// GetParameterNameOfLength cuts the shortened name to this many characters before splitting it
// into variants.
constexpr std::size_t kMaxNameOfLength = 255;

/** Runs an action on a parameter that was found; an unknown identifier is the host's error. */
template <typename Parameter, typename Action> AAX_Result WithParameter(Parameter* parameter, Action&& action)
{
    // The action runs only for a found parameter, so on failure an output keeps what the caller
    // set before; GetParameterIsAutomatable's preset false stands for an unknown identifier.
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    action(*parameter);
    return AAX_SUCCESS;
}
} // namespace

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    mFilteredParameters.clear();
    // Parameters unregister from the automation delegate as they go, so they go first.
    mParameterManager.RemoveAllParameters();
}

ACFRESULT AAX_CEffectParameters::InternalQueryInterface(const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;
    // All four interface versions are answered by the same object, with one added reference.
    if (iid == IID_AAX_IACFEffectParameters || iid == IID_AAX_IACFEffectParameters_V2 ||
        iid == IID_AAX_IACFEffectParameters_V3 || iid == IID_AAX_IACFEffectParameters_V4)
    {
        auto* main = static_cast<AAX_IACFEffectParameters*>(this);
        *out = main;
        main->AddRef();
        return ACF_OK;
    }
    return CACFUnknown::InternalQueryInterface(iid, out);
}

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* controller)
{
    // Parameters registered with the delegate of an earlier run must not outlive it.
    if (mAutomationDelegate != nullptr)
        mParameterManager.RemoveAllParameters();

    // The delegate exists before the manager is given it, and the controller exists before the
    // dispatcher, which posts through it.
    mController = std::make_unique<AAX_VController>(controller);
    mAutomationDelegate = std::make_unique<AAX_VAutomationDelegate>(controller);
    mTransport = std::make_unique<AAX_VTransport>(controller);
    mParameterManager.Initialize(mAutomationDelegate.get());
    mPacketDispatcher.Initialize(mController.get(), this);

    // EffectInit is where a subclass adds its parameters; on failure Initialize returns at once,
    // without filtering the bypass or counting chunked parameters.
    const AAX_Result initResult = EffectInit();
    if (initResult != AAX_SUCCESS)
        return initResult;

    AAX_CString bypassID;
    GetMasterBypassParameter(&bypassID);
    // Keeps the master bypass out of saved state.
    FilterParameterIDOnSave(bypassID.Get());

    int32_t numParameters = 0;
    GetNumberOfParameters(&numParameters);
    if (numParameters > 0)
    {
        // Example: 12 parameters with the bypass filtered give 11 chunked parameters; the assert
        // reports more filtered identifiers than parameters.
        mNumChunkedParameters = numParameters - static_cast<int32_t>(mFilteredParameters.size());
        AAX_ASSERT(mNumChunkedParameters >= 0);
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // Parameters are removed before ReleaseHostServices destroys the delegate they are registered
    // with.
    mParameterManager.RemoveAllParameters();
    ReleaseHostServices();
    return AAX_SUCCESS;
}

// Detaches the dispatcher and the manager before the wrappers they use are destroyed.
void AAX_CEffectParameters::ReleaseHostServices()
{
    // The dispatcher must not post through a controller that is gone.
    mPacketDispatcher.Initialize(nullptr, this);
    mParameterManager.Initialize(nullptr);
    mController.reset();
    mAutomationDelegate.reset();
    mTransport.reset();
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID notificationType,
                                                       const void* notificationData,
                                                       uint32_t notificationDataSize)
{
    // Only a preview-state notification carrying at least four bytes is read; other notifications
    // are ignored and still answer success.
    if (notificationType == AAX_eNotificationEvent_ASPreviewState && notificationData != nullptr &&
        notificationDataSize >= sizeof(int32_t))
    {
        if (auto* preview = FindParameter(cPreviewID))
        {
            int32_t state = 0;
            // Copying avoids reading an int32 through a possibly unaligned pointer; any non-zero
            // state turns the preview parameter on.
            std::memcpy(&state, notificationData, sizeof state);
            preview->SetValueWithBool(state != 0);
        }
    }
    return AAX_SUCCESS;
}

const AAX_IParameter* AAX_CEffectParameters::FindParameter(AAX_CParamID identifier) const
{
    return mParameterManager.GetParameterByID(identifier);
}

AAX_IParameter* AAX_CEffectParameters::FindParameter(AAX_CParamID identifier)
{
    return mParameterManager.GetParameterByID(identifier);
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* numControls) const
{
    *numControls = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* identifier) const
{
    // Reports the default bypass identifier only when such a parameter is registered, and an empty
    // identifier otherwise.
    identifier->Set(FindParameter(cDefaultMasterBypassID) != nullptr ? cDefaultMasterBypassID : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID identifier,
                                                            AAX_CBoolean* automatable) const
{
    *automatable = false;
    return WithParameter(FindParameter(identifier),
                         [&](const AAX_IParameter& parameter) { *automatable = parameter.Automatable(); });
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* numSteps) const
{
    const auto* parameter = FindParameter(identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // A step count above INT32_MAX answers AAX_ERROR_SIGNED_INT_OVERFLOW and leaves numSteps as it
    // was.
    const uint32_t steps = parameter->GetNumberOfSteps();
    if (steps > static_cast<uint32_t>(INT32_MAX))
        return AAX_ERROR_SIGNED_INT_OVERFLOW;
    *numSteps = static_cast<int32_t>(steps);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID identifier, AAX_IString* name) const
{
    const auto* parameter = FindParameter(identifier);
    // An unknown identifier gives an empty name and still answers success.
    name->Set(parameter != nullptr ? parameter->Name().Get() : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID identifier, AAX_IString* name,
                                                           int32_t nameLength) const
{
    if (name == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    const auto* parameter = FindParameter(identifier);
    if (parameter == nullptr)
    {
        // An unknown identifier is not an error here either.
        name->Set("");
        return AAX_SUCCESS;
    }

    // The shortened name may hold several variants, one per line: the longest that fits wins.
    const std::string shortened =
        std::string(parameter->ShortenedName(nameLength).Get()).substr(0, kMaxNameOfLength);
    std::size_t best = 0;
    bool written = false;
    bool anyPiece = false;
    std::size_t start = 0;
    // Example: the shortened text "Gain\nGn\nG" with nameLength 3 gives pieces of 4, 2 and 1
    // characters, and "Gn" is chosen as the longest that fits. With nameLength 0 or below, nothing
    // fits.
    while (start < shortened.size())
    {
        // A missing newline gives npos, which the min turns into the end of the text.
        const std::size_t end = std::min(shortened.find('\n', start), shortened.size());
        const std::size_t length = end - start;
        anyPiece = true;
        // Only a strictly longer piece replaces the choice, so among equal lengths the first wins,
        // and an empty piece is never chosen.
        if (length > best && nameLength >= 0 && length <= static_cast<std::size_t>(nameLength))
        {
            best = length;
            name->Set(shortened.substr(start, length).c_str());
            written = true;
        }
        // Skips the newline; a trailing newline adds no empty piece, because the loop then ends.
        start = end + 1;
    }
    // When no piece fits, the first nameLength characters of the text are used, newlines included:
    // "Frequency" with nameLength 3 gives "Fre", and a limit below 1 gives empty text. An empty
    // shortened name leaves name unset.
    if (!written && anyPiece)
        name->Set(nameLength < 1
                      ? ""
                      : shortened.substr(0, std::min(static_cast<std::size_t>(nameLength), shortened.size()))
                            .c_str());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID identifier,
                                                                     double* value) const
{
    return WithParameter(FindParameter(identifier), [&](const AAX_IParameter& parameter)
                         { *value = parameter.GetNormalizedDefaultValue(); });
}

AAX_Result AAX_CEffectParameters::SetParameterDefaultNormalizedValue(AAX_CParamID identifier, double value)
{
    return WithParameter(FindParameter(identifier),
                         [&](AAX_IParameter& parameter) { parameter.SetNormalizedDefaultValue(value); });
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const
{
    return WithParameter(FindParameter(identifier),
                         [&](const AAX_IParameter& parameter) { *type = parameter.GetType(); });
}

AAX_Result AAX_CEffectParameters::GetParameterOrientation(AAX_CParamID identifier,
                                                          AAX_EParameterOrientation* orientation) const
{
    return WithParameter(FindParameter(identifier),
                         [&](const AAX_IParameter& parameter) { *orientation = parameter.GetOrientation(); });
}

// Hands out the manager's own parameter object, or null for an unknown identifier.
AAX_Result AAX_CEffectParameters::GetParameter(AAX_CParamID identifier, AAX_IParameter** parameter)
{
    *parameter = FindParameter(identifier);
    return *parameter != nullptr ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

// The manager answers a negative index for an unknown identifier.
AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID identifier, int32_t* controlIndex) const
{
    *controlIndex = mParameterManager.GetParameterIndex(identifier);
    return *controlIndex >= 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t controlIndex, AAX_IString* identifier) const
{
    const auto* parameter = mParameterManager.GetParameter(controlIndex);
    if (parameter == nullptr)
    {
        // An out-of-range index also clears the identifier.
        identifier->Set("");
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    identifier->Set(parameter->Identifier());
    return AAX_SUCCESS;
}

// Not implemented here; the value is set to 0.
AAX_Result AAX_CEffectParameters::GetParameterValueInfo(AAX_CParamID, int32_t, int32_t* value) const
{
    *value = 0;
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID identifier, double* value,
                                                              const AAX_IString& valueString) const
{
    const auto* parameter = FindParameter(identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    double normalized = 0;
    // The parameter's own parser turns the text into a normalised value; a text it rejects gives a
    // conversion error and leaves value unchanged.
    if (!parameter->GetNormalizedValueFromString(AAX_CString(valueString.Get()), &normalized))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    *value = normalized;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID identifier, double value,
                                                              AAX_IString* valueString,
                                                              int32_t maxLength) const
{
    if (valueString == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    const auto* parameter = FindParameter(identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    AAX_CString text;
    // A conversion the parameter refuses answers a conversion error and leaves valueString
    // unchanged.
    if (!parameter->GetStringFromNormalizedValue(value, maxLength, text))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    valueString->Set(text.Get());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID identifier, AAX_IString* valueString,
                                                          int32_t maxLength) const
{
    const auto* parameter = FindParameter(identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    AAX_CString text;
    parameter->GetValueString(maxLength, &text);
    valueString->Set(text.Get());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const
{
    return WithParameter(FindParameter(identifier),
                         [&](const AAX_IParameter& parameter) { *value = parameter.GetNormalizedValue(); });
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID identifier, double value)
{
    return WithParameter(FindParameter(identifier),
                         [&](AAX_IParameter& parameter) { parameter.SetNormalizedValue(value); });
}

namespace
{
// Example: a current 0.9 moved by 0.3 gives 1.2, clamped to 1.0; moved by -1.5 instead, it gives
// 0.0.
double ClampNormalized(double value)
{
    return value > 1.0 ? 1.0 : (value < 0.0 ? 0.0 : value);
}
} // namespace

// Reads the current value, adds the step, clamps and sets the result; an unknown identifier
// returns the read's error.
AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID identifier, double value)
{
    double current = 0;
    const AAX_Result result = GetParameterNormalizedValue(identifier, &current);
    if (result != AAX_SUCCESS)
        return result;
    return SetParameterNormalizedValue(identifier, ClampNormalized(current + value));
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID identifier)
{
    return WithParameter(FindParameter(identifier), [&](AAX_IParameter& parameter) { parameter.Touch(); });
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID identifier)
{
    return WithParameter(FindParameter(identifier), [&](AAX_IParameter& parameter) { parameter.Release(); });
}

// Touch state from the host is not tracked here.
AAX_Result AAX_CEffectParameters::UpdateParameterTouch(AAX_CParamID, AAX_CBoolean)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                                 AAX_EUpdateSource)
{
    auto* parameter = FindParameter(identifier);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The value is read before and after the update because the parameter may constrain it; an
    // update that leaves it unchanged is not counted.
    const double previous = parameter->GetNormalizedValue();
    parameter->UpdateNormalizedValue(value);
    // The dispatcher notes the parameter so the next GenerateCoefficients sends its data; this
    // method answers with the dispatcher's result.
    const AAX_Result result = mPacketDispatcher.SetDirty(identifier);
    const double current = parameter->GetNormalizedValue();
    if (current != previous) // also true when either is not a number
        ++mNumPlugInChanges;
    return result;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedRelative(AAX_CParamID identifier, double value)
{
    double current = 0;
    const AAX_Result result = GetParameterNormalizedValue(identifier, &current);
    if (result != AAX_SUCCESS)
        return result;
    // Goes through the full update path, so the step is marked dirty and counted like a host
    // update.
    return UpdateParameterNormalizedValue(identifier, ClampNormalized(current + value),
                                          AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    // Sends out what has been marked dirty.
    return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t dataSize) const
{
    // Clears the field's bytes; a null field is left alone.
    if (data != nullptr)
        std::memset(data, 0, dataSize);
    return AAX_SUCCESS;
}

// A single chunk, the controls state, is offered.
AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* numChunks) const
{
    *numChunks = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const
{
    // Only index 0 exists; any other index sets the identifier to 0.
    if (index != 0)
    {
        *chunkID = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkID = kAAX_ControlsStateChunkID;
    return AAX_SUCCESS;
}

void AAX_CEffectParameters::FilterParameterIDOnSave(AAX_CParamID identifier)
{
    // A null identifier is ignored, and a filtered one is not added twice.
    if (identifier != nullptr && !IsParameterFilteredOnSave(identifier))
        mFilteredParameters.emplace(identifier);
}

bool AAX_CEffectParameters::IsParameterFilteredOnSave(AAX_CParamID identifier) const
{
    // identifier must not be null, since a string_view is built from it.
    return mFilteredParameters.find(std::string_view(identifier)) != mFilteredParameters.end();
}

namespace
{
/** A parameter's value in the parameter's own type, probed with its typed getters in this order:
    float, 32-bit integer, boolean, double, text. The controls-state chunk keeps floats and doubles
    as double entries and integers and booleans as integer entries. Fields the type does not use
    keep their start values, so two values of one type compare field by field. */
struct ChunkedValue
{
    // None marks a parameter whose typed getters all refuse; such a parameter writes no entry,
    // reads as found and applies nothing.
    enum class Kind
    {
        Float,
        Int32,
        Bool,
        Double,
        String,
        None
    };

    static ChunkedValue Of(const AAX_IParameter& parameter)
    {
        ChunkedValue value;
        // The first getter that succeeds decides the kind: a parameter that answers both as float
        // and as double is kept as Float.
        if (parameter.GetValueAsFloat(&value.f))
            value.kind = Kind::Float;
        else if (parameter.GetValueAsInt32(&value.i))
            value.kind = Kind::Int32;
        else if (parameter.GetValueAsBool(&value.b))
            value.kind = Kind::Bool;
        else if (parameter.GetValueAsDouble(&value.d))
            value.kind = Kind::Double;
        else if (parameter.GetValueAsString(&value.text))
            value.kind = Kind::String;
        return value;
    }

    /** The parser's entry of that name read as a value of this kind; false when it has none of
        the entry type the kind is kept as. */
    bool ReadStored(const AAX_CChunkDataParser& parser, const char* name, ChunkedValue& stored) const
    {
        // stored takes this value's kind, so operator== compares like with like.
        stored.kind = kind;
        double d = 0;
        int32_t i = 0;
        switch (kind)
        {
            case Kind::Float:
                if (!parser.FindDouble(name, &d))
                    return false;
                // A float's entry is a double entry, narrowed back here.
                stored.f = static_cast<float>(d);
                return true;
            case Kind::Int32:
                return parser.FindInt32(name, &stored.i);
            case Kind::Bool:
                if (!parser.FindInt32(name, &i))
                    return false;
                // Any non-zero stored integer reads as true.
                stored.b = i != 0;
                return true;
            case Kind::Double:
                return parser.FindDouble(name, &stored.d);
            case Kind::String:
                return parser.FindString(name, &stored.text);
            case Kind::None:
                break;
        }
        // A None value has nothing to read and counts as found.
        return true;
    }

    void AddTo(AAX_CChunkDataParser& parser, const char* name) const
    {
        // Floats are widened to double entries and booleans are written as integer 1 or 0,
        // matching what ReadStored expects.
        if (kind == Kind::Float || kind == Kind::Double)
            parser.AddDouble(name, kind == Kind::Float ? double(f) : d);
        else if (kind == Kind::Int32 || kind == Kind::Bool)
            parser.AddInt32(name, kind == Kind::Int32 ? i : int32_t(b ? 1 : 0));
        else if (kind == Kind::String)
            parser.AddString(name, text);
    }

    void ApplyTo(AAX_IParameter& parameter) const
    {
        if (kind == Kind::Float)
            parameter.SetValueWithFloat(f);
        else if (kind == Kind::Int32)
            parameter.SetValueWithInt32(i);
        else if (kind == Kind::Bool)
            parameter.SetValueWithBool(b);
        else if (kind == Kind::Double)
            parameter.SetValueWithDouble(d);
        else if (kind == Kind::String)
            parameter.SetValueWithString(text);
    }

    // Doubles are compared as the floats the host's controls work in.
    bool operator==(const ChunkedValue& other) const
    {
        // Example: the doubles 0.1 and 0.1000000000001 narrow to the same float and compare equal.
        return kind == other.kind && f == other.f && i == other.i && b == other.b &&
               static_cast<float>(d) == static_cast<float>(other.d) && text == other.text;
    }

    Kind kind = Kind::None;
    float f = 0;
    int32_t i = 0;
    bool b = false;
    double d = 0;
    AAX_CString text;
};
} // namespace

// Walks parameters in index order, skipping null and save-filtered ones, and stops as soon as
// visit answers false. Self is the object, const or not, so one walk serves both reading and
// writing callers; assertMissing reports null parameters.
template <typename Self, typename Visit>
void AAX_CEffectParameters::ForEachChunkedParameter(Self& self, bool assertMissing, Visit&& visit)
{
    const int32_t count = self.mParameterManager.NumParameters();
    for (int32_t index = 0; index < count; ++index)
    {
        auto* parameter = self.mParameterManager.GetParameter(index);
        if (assertMissing)
        {
            AAX_ASSERT(NULL != parameter);
        }
        if (parameter != nullptr && !self.IsParameterFilteredOnSave(parameter->Identifier()) &&
            !visit(*parameter))
            return;
    }
}

void AAX_CEffectParameters::BuildChunkData() const
{
    // The chunk is rebuilt from current values on each call, and mChunkParser is changed from this
    // const method.
    mChunkParser.Clear();
    ForEachChunkedParameter(*this, true,
                            [this](const AAX_IParameter& parameter)
                            {
                                ChunkedValue::Of(parameter).AddTo(mChunkParser, parameter.Identifier());
                                return true;
                            });
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const
{
    if (chunkID != kAAX_ControlsStateChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    // Records the size so that GetChunk can check that the data it builds next has the same size.
    BuildChunkData();
    mChunkSize = mChunkParser.GetChunkDataSize();
    if (mChunkSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    *size = static_cast<uint32_t>(mChunkSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunkID != kAAX_ControlsStateChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    BuildChunkData();
    // The host sized the chunk from GetChunkSize: the data must not have grown since.
    if (mChunkSize == 0 || mChunkParser.GetChunkDataSize() != mChunkSize)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fVersion = mChunkParser.GetChunkVersion();
    // Zeroing the name first keeps it NUL-terminated, since the copy stops one byte short of the
    // buffer.
    std::memset(chunk->fName, 0, sizeof chunk->fName);
    std::strncpy(reinterpret_cast<char*>(chunk->fName), kAAX_ControlsStateChunkName, sizeof chunk->fName - 1);
    // Writes the entries and fSize into the host's buffer.
    return mChunkParser.GetChunkData(chunk);
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunkID != kAAX_ControlsStateChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // A chunk whose entries run past its end is refused whole.
    if (!mChunkParser.LoadChunk(chunk))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    // Each non-filtered parameter takes its stored value through its typed setter. A missing
    // entry, or one of another type, leaves the parameter as it was, and null parameters are
    // skipped without an assert.
    ForEachChunkedParameter(
        *this, false,
        [this](AAX_IParameter& parameter)
        {
            ChunkedValue stored;
            if (ChunkedValue::Of(parameter).ReadStored(mChunkParser, parameter.Identifier(), stored))
                stored.ApplyTo(parameter);
            return true;
        });
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk,
                                                     AAX_CBoolean* isEqual) const
{
    // A null chunk, or one with another chunk identifier, counts as equal.
    if (chunk == nullptr || chunk->fChunkID != kAAX_ControlsStateChunkID)
    {
        *isEqual = true;
        return AAX_SUCCESS;
    }
    *isEqual = false;
    // The loaded entries replace those of the last build; a refused chunk leaves no entries, so
    // any chunked parameter then makes it differ.
    mChunkParser.LoadChunk(chunk);
    // With no parameters, every chunk counts as equal.
    if (mParameterManager.NumParameters() <= 0)
    {
        *isEqual = true;
        return AAX_SUCCESS;
    }

    // The first parameter without its entry, or with another value, makes the chunk differ.
    bool same = true;
    ForEachChunkedParameter(*this, true,
                            [this, &same](const AAX_IParameter& parameter)
                            {
                                const auto current = ChunkedValue::Of(parameter);
                                ChunkedValue stored;
                                // A missing entry or a different value sets same to false and ends
                                // the walk.
                                same = current.ReadStored(mChunkParser, parameter.Identifier(), stored) &&
                                       stored == current;
                                return same;
                            });
    *isEqual = same;
    return AAX_SUCCESS;
}

// The change counter is handed out as an int32.
AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* numChanges) const
{
    *numChanges = static_cast<int32_t>(mNumPlugInChanges);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TimerWakeup()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetCurveData(AAX_CTypeID, const float*, uint32_t, float*) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

// No custom data is written; bytesWritten is set to 0.
AAX_Result AAX_CEffectParameters::GetCustomData(AAX_CTypeID, uint32_t, void*, uint32_t* bytesWritten) const
{
    *bytesWritten = 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetCustomData(AAX_CTypeID, uint32_t, const void*)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::DoMIDITransfers()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::RenderAudio_Hybrid(AAX_SHybridRenderInfo*)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::UpdateMIDINodes(AAX_CFieldIndex, AAX_CMidiPacket&)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateControlMIDINodes(AAX_CTypeID, AAX_CMidiPacket&)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetCurveDataMeterIds(AAX_CTypeID, uint32_t*, uint32_t*) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetCurveDataDisplayRange(AAX_CTypeID, float*, float*, float*, float*) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

// Wraps the host's page table and passes it to the overload below when the wrapper reports
// support; with no table, or without support, answers success and changes nothing.
AAX_Result AAX_CEffectParameters::UpdatePageTable(uint32_t tableType, int32_t tablePageSize, IACFUnknown*,
                                                  IACFUnknown* pageTableUnknown) const
{
    if (pageTableUnknown == nullptr)
        return AAX_SUCCESS;
    AAX_VPageTable pageTable(pageTableUnknown);
    if (!pageTable.IsSupported())
        return AAX_SUCCESS;
    return UpdatePageTable(tableType, tablePageSize, pageTable);
}

// The base fills no page table; an override of this overload can.
AAX_Result AAX_CEffectParameters::UpdatePageTable(uint32_t, int32_t, AAX_IPageTable&) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

// The base adds no parameters, so the instance has none unless an override adds them.
AAX_Result AAX_CEffectParameters::EffectInit()
{
    return AAX_SUCCESS;
}
