/*
 * Keeps the parameters in a vector that fixes the host's index order and in a map from identifier
 * to the same objects. The vector owns them and the map only points at them. AddParameter fills
 * both, and RemoveAllParameters, also run by the destructor, empties both.
 */
#include "AAX_CParameterManager.h"

#include "AAX_IParameter.h"

#include <cstring>
#include <string_view>

AAX_CParameterManager::~AAX_CParameterManager()
{
    RemoveAllParameters();
}

void AAX_CParameterManager::Initialize(AAX_IAutomationDelegate* automationDelegate)
{
    mAutomationDelegate = automationDelegate;
}

int32_t AAX_CParameterManager::NumParameters() const
{
    return static_cast<int32_t>(mParameters.size());
}

void AAX_CParameterManager::RemoveAllParameters()
{
    // The map is cleared first so it never holds pointers to destroyed parameters.
    mParametersMap.clear();
    for (auto& parameter : mParameters)
        parameter.reset();
    mParameters.clear();
}

void AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    // A duplicate identifier is skipped before any ownership is taken or delegate set.
    if (parameter == nullptr || mParametersMap.count(std::string_view(parameter->Identifier())) != 0)
        return;
    // Each parameter gets the delegate current when it is added; a later Initialize does not reach
    // parameters already present.
    parameter->SetAutomationDelegate(mAutomationDelegate);
    mParameters.emplace_back(parameter);
    mParametersMap.emplace(parameter->Identifier(), parameter);
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index)
{
    if (index < 0 || index >= NumParameters())
        return nullptr;
    return mParameters[static_cast<std::size_t>(index)].get();
}

const AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
    // The non-const lookup changes no state, so the const overload reuses it.
    return const_cast<AAX_CParameterManager*>(this)->GetParameter(index);
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier)
{
    if (identifier == nullptr)
        return nullptr;
    const auto found = mParametersMap.find(std::string_view(identifier));
    return found != mParametersMap.end() ? found->second : nullptr;
}

const AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const
{
    return const_cast<AAX_CParameterManager*>(this)->GetParameterByID(identifier);
}

int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const
{
    if (identifier == nullptr)
        return -1;
    // A linear scan, since the map stores no index; null or unknown identifiers give -1.
    for (std::size_t i = 0; i < mParameters.size(); ++i)
        if (std::strcmp(mParameters[i]->Identifier(), identifier) == 0)
            return static_cast<int32_t>(i);
    return -1;
}
