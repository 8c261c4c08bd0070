/*
 * The constructor reads the options to decide which host interfaces are offered and which classes
 * the factory can make. CreateComponent builds objects through the registered makers and keeps
 * each accepted one for the host's lifetime. AcquireFeatureProperties answers only the stem-format
 * feature. unbalanced lists every kept object whose reference count is not back at zero.
 */
#include "FakeHost.h"

#include "AAX_UIDs.h"
#include "FakeCollection.h"
#include "FakeComponentDescriptor.h"
#include "FakeEffectDescriptor.h"
#include "FakeFeatureInfo.h"
#include "FakeHostServices.h"
#include "FakePropertyMap.h"
#include "IACFComponentFactory.h"
#include "IACFDefinition.h"

namespace quorin::aaxhost
{
namespace
{
// The identifier's raw bytes form the map key, so two IDs match only when every byte matches.
std::string key(const acfUID& uid)
{
    return std::string(reinterpret_cast<const char*>(&uid), sizeof(uid));
}

// The arguments are captured by value, so every creation of the class gets the same constructor
// arguments, such as the descriptor version.
template <class T, class... Args> FakeHost::ClassMaker maker(Args... args)
{
    return [=](FakeHost& host) { return std::make_unique<T>(host, args...); };
}
} // namespace

// The host is its own owner. Offering IACFUnknown first makes it the face that every IACFUnknown
// query returns.
FakeHost::FakeHost(FakeHostOptions hostOptions) : FakeObject(*this), options(std::move(hostOptions))
{
    offer(IID_IACFUnknown, unknown());

    if (options.componentFactory)
        offer(IID_IACFComponentFactory, static_cast<HostComponentFactory*>(this));

    if (options.descriptionHost)
        offer(IID_AAX_IACFDescriptionHost, static_cast<HostDescriptionHost*>(this));

    if (options.definition)
        offer(IID_IACFDefinition, static_cast<HostDefinition*>(this));

    if (options.collection)
        addClass(CLSID_AAX_Collection, [](FakeHost& host) { return std::make_unique<FakeCollection>(host); });

    if (options.effectDescriptorVersion > 0)
        addClass(CLSID_AAX_EffectDescriptor, maker<FakeEffectDescriptor>(options.effectDescriptorVersion));

    if (options.componentDescriptorVersion > 0)
        addClass(CLSID_AAX_ComponentDescriptor,
                 maker<FakeComponentDescriptor>(options.componentDescriptorVersion));

    if (options.propertyMapVersion > 0)
        addClass(CLSID_AAX_PropertyMap, maker<FakePropertyMap>(options.propertyMapVersion));

    if (options.hostServicesVersion > 0)
        addClass(CLSID_AAX_HostServices, maker<FakeHostServices>(options.hostServicesVersion));
}

FakeHost::~FakeHost() = default;

void FakeHost::addClass(const acfCLSID& clsid, ClassMaker classMaker)
{
    classes[key(clsid)] = std::move(classMaker);
}

ACFRESULT FakeHost::CreateComponent(const acfCLSID& clsid, IACFUnknown*, const acfIID& iid, void** out)
{
    *out = nullptr;

    // A class named as broken reports success while out stays null, with no object made.
    if (options.brokenClass && *options.brokenClass == clsid)
        return ACF_OK;

    const auto found = classes.find(key(clsid));

    if (found == classes.end())
        return ACF_E_NOINTERFACE;

    auto object = found->second(*this);

    // An object that lacks the requested interface is destroyed here and never kept.
    if (object->find(iid) == nullptr)
        return ACF_E_NOINTERFACE;

    auto* made = object.get();
    // The object is kept before the query, so the host owns it whatever its reference count
    // becomes.
    objects.push_back(std::move(object));
    return made->queryInterface(iid, out);
}

AAX_Result FakeHost::AcquireFeatureProperties(const acfUID& feature, IACFUnknown** properties)
{
    *properties = nullptr;

    // Only the stem-format feature is known, and only when the options give it a support level.
    // Any other request is unimplemented and leaves properties null.
    if (!(feature == AAXATTR_ClientFeature_StemFormat) || !options.stemFormatSupport)
        return AAX_ERROR_UNIMPLEMENTED;

    auto& info = make<FakeFeatureInfo>(*options.stemFormatSupport, options.stemFormatProperties);
    return info.QueryInterface(IID_IACFUnknown, reinterpret_cast<void**>(properties));
}

std::vector<const FakeObject*> FakeHost::unbalanced() const
{
    std::vector<const FakeObject*> found;

    // The host counts as well. Negative counts, from releasing too often, are listed alongside
    // positive ones.
    if (references() != 0)
        found.push_back(this);

    for (const auto& object : objects)
        if (object->references() != 0)
            found.push_back(object.get());

    return found;
}
} // namespace quorin::aaxhost
