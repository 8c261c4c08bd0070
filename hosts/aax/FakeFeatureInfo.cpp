/*
 * Answers a feature query with the fixed support level and property pairs given at construction;
 * each request for properties hands out a new property map filled from those pairs.
 */
#include "FakeFeatureInfo.h"

#include "AAX_UIDs.h"
#include "FakeHost.h"
#include "FakePropertyMap.h"

namespace quorin::aaxhost
{
FakeFeatureInfo::FakeFeatureInfo(FakeHost& owner, int32_t supportLevel, std::map<int32_t, int32_t> properties)
    : FakeObject(owner), level(supportLevel), featureProperties(std::move(properties))
{
    offer(IID_AAX_IACFFeatureInfo, static_cast<HostFeatureInfo*>(this));
}

AAX_Result FakeFeatureInfo::SupportLevel(int32_t& supportLevel)
{
    supportLevel = level;
    return AAX_SUCCESS;
}

AAX_Result FakeFeatureInfo::AcquireProperties(IACFUnknown** properties)
{
    // Each call makes a fresh map that the host owns, using the host's property-map version and
    // holding a copy of the feature's pairs. The query adds one reference for the caller.
    auto& map = owner().make<FakePropertyMap>(owner().options.propertyMapVersion);
    map.properties = featureProperties;
    return map.QueryInterface(IID_IACFUnknown, reinterpret_cast<void**>(properties));
}
} // namespace quorin::aaxhost
