#pragma once

#include "AAX.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AAX_IAutomationDelegate;
class AAX_IParameter;

/** Owns an instance's parameters, in the order the host indexes them, and finds them by identifier. */
class AAX_CParameterManager
{
public:
    AAX_CParameterManager() = default;
    ~AAX_CParameterManager();
    AAX_CParameterManager(const AAX_CParameterManager&) = delete;
    AAX_CParameterManager& operator=(const AAX_CParameterManager&) = delete;

    /** The delegate that parameters added from now on register with. */
    void Initialize(AAX_IAutomationDelegate* automationDelegate);

    int32_t NumParameters() const;
    void RemoveAllParameters();

    /** Takes ownership, unless a parameter with the same identifier is present: the caller then
        keeps the object. */
    void AddParameter(AAX_IParameter* parameter);

    AAX_IParameter* GetParameter(int32_t index);
    const AAX_IParameter* GetParameter(int32_t index) const;
    AAX_IParameter* GetParameterByID(AAX_CParamID identifier);
    const AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
    int32_t GetParameterIndex(AAX_CParamID identifier) const;

private:
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
    std::map<std::string, AAX_IParameter*, std::less<>> mParametersMap;
};
