#pragma once

#include "FakeObject.h"
#include "HostInterfaces.h"

#include <map>

namespace quorin::aaxhost
{
// What the fake host says about one of its features: a support level and, by property, a map.
class FakeFeatureInfo : public HostFeatureInfo, public FakeObject
{
public:
    FakeFeatureInfo(FakeHost& owner, int32_t supportLevel, std::map<int32_t, int32_t> properties);

    QUORIN_FAKE_UNKNOWN

    AAX_Result SupportLevel(int32_t& level) override;
    AAX_Result AcquireProperties(IACFUnknown** properties) override;

private:
    int32_t level;
    std::map<int32_t, int32_t> featureProperties;
};
} // namespace quorin::aaxhost
