/*
 * Implements the host collection the plug-in fills during registration: each call is written to
 * the host's call log and its argument kept in a public member for later inspection.
 */
#include "FakeCollection.h"

#include "AAX_UIDs.h"
#include "FakeEffectDescriptor.h"
#include "FakeHost.h"
#include "FakePropertyMap.h"
#include "IACFDefinition.h"

namespace quorin::aaxhost
{
FakeCollection::FakeCollection(FakeHost& owner) : FakeObject(owner)
{
    offer(IID_AAX_IACFCollection, static_cast<HostCollection*>(this));

    // The definition interface is offered only when the host's options ask for it; otherwise the
    // collection does not offer it.
    if (owner.options.collectionGivesDefinition)
        offer(IID_IACFPluginDefinition, static_cast<HostDefinition*>(this));
}

AAX_Result FakeCollection::AddEffect(const char* effectID, IACFUnknown* effectDescriptor)
{
    owner().record(std::string("Collection.AddEffect ") + effectID);
    // Only this host's own effect descriptors are accepted; any other object, or null, is refused
    // with AAX_ERROR_NULL_OBJECT after the call has been logged.
    auto* effect = dynamic_cast<FakeEffectDescriptor*>(effectDescriptor);

    if (effect == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    effects.emplace_back(effectID, effect);
    return AAX_SUCCESS;
}

AAX_Result FakeCollection::SetManufacturerName(const char* name)
{
    owner().record(std::string("Collection.SetManufacturerName ") + name);
    manufacturerName = name;
    return AAX_SUCCESS;
}

AAX_Result FakeCollection::AddPackageName(const char* name)
{
    owner().record(std::string("Collection.AddPackageName ") + name);
    packageNames.emplace_back(name);
    return AAX_SUCCESS;
}

AAX_Result FakeCollection::SetPackageVersion(uint32_t version)
{
    owner().record("Collection.SetPackageVersion " + std::to_string(version));
    packageVersion = version;
    return AAX_SUCCESS;
}

AAX_Result FakeCollection::SetProperties(IACFUnknown* map)
{
    owner().record("Collection.SetProperties");
    // A map not made by this host leaves properties null, yet the call still succeeds.
    properties = dynamic_cast<FakePropertyMap*>(map);
    return AAX_SUCCESS;
}
} // namespace quorin::aaxhost
