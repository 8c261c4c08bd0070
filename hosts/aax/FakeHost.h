#pragma once

#include "FakeObject.h"
#include "HostInterfaces.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin::aaxhost
{
// Which interfaces, and which versions of them, the fake host offers. A version of 0 means the
// host's factory cannot make that class.
struct FakeHostOptions
{
    bool componentFactory = true;
    bool descriptionHost = true;
    bool definition = true;
    bool collection = true;
    bool collectionGivesDefinition = true;
    int effectDescriptorVersion = 2;
    int componentDescriptorVersion = 3;
    int propertyMapVersion = 3;
    int hostServicesVersion = 3;

    // The stem-format feature; absent when not set.
    std::optional<int32_t> stemFormatSupport;
    std::map<int32_t, int32_t> stemFormatProperties;

    // A class the factory breaks its contract for: success without an object.
    std::optional<acfCLSID> brokenClass;
};

// The host object handed to every export: component factory, description host and host
// definition in one. It owns every fake it makes and records what the plug-in does.
//
// Run-time fakes (controller, transport, automation delegate, view container, page table) are
// made the same way: a FakeObject subclass offering its interfaces, made through make<>() or
// registered as a class with addClass() so the plug-in can create it through the factory.
class FakeHost : public HostComponentFactory,
                 public HostDescriptionHost,
                 public HostDefinition,
                 public FakeObject
{
public:
    struct TraceLine
    {
        int32_t priority;
        std::string message;
    };

    struct Assertion
    {
        std::string file;
        int32_t line;
        std::string note;
        int32_t flags;
    };

    explicit FakeHost(FakeHostOptions hostOptions = {});
    ~FakeHost() override;

    QUORIN_FAKE_UNKNOWN

    ACFRESULT CreateComponent(const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid,
                              void** out) override;
    AAX_Result AcquireFeatureProperties(const acfUID& feature, IACFUnknown** properties) override;

    // The host object as the exports take it.
    IACFUnknown* unknown() { return static_cast<HostComponentFactory*>(this); }

    using ClassMaker = std::function<std::unique_ptr<FakeObject>(FakeHost&)>;
    void addClass(const acfCLSID& clsid, ClassMaker maker);

    // Makes a fake that lives as long as the host.
    template <class T, class... Args> T& make(Args&&... args)
    {
        auto object = std::make_unique<T>(*this, std::forward<Args>(args)...);
        auto& made = *object;
        objects.push_back(std::move(object));
        return made;
    }

    // Every fake of a kind that the host made, oldest first.
    template <class T> std::vector<T*> all() const
    {
        std::vector<T*> found;
        for (const auto& object : objects)
            if (auto* typed = dynamic_cast<T*>(object.get()))
                found.push_back(typed);
        return found;
    }

    // Fakes whose references the plug-in has not given back (or gave back too often).
    std::vector<const FakeObject*> unbalanced() const;

    void record(std::string call) { calls.push_back(std::move(call)); }
    uint32_t nextProcID() { return ++lastProcID; }

    const FakeHostOptions options;
    std::vector<std::string> calls;
    std::vector<TraceLine> traces;
    std::vector<Assertion> assertions;

private:
    std::map<std::string, ClassMaker> classes;
    std::vector<std::unique_ptr<FakeObject>> objects;
    uint32_t lastProcID = 0;
};
} // namespace quorin::aaxhost
