#include "hosts/vst3/Vst3InterfaceHost.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace quorin::host
{
namespace
{
using namespace Steinberg;

juce::String fromString128(const Vst::String128 text)
{
    return juce::String(
        juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
}

/** A host object the plug-in may query; the host owns it, so counting references changes nothing. */
template <typename Interface> class HostObject : public Interface
{
public:
    virtual ~HostObject() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (std::memcmp(iid, FUnknown::iid.toTUID(), sizeof(TUID)) == 0 ||
            std::memcmp(iid, Interface::iid.toTUID(), sizeof(TUID)) == 0)
        {
            *obj = static_cast<Interface*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

class HostApplication : public HostObject<Vst::IHostApplication>
{
public:
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const char16 text[] = u"quorin interface host";
        std::memcpy(name, text, sizeof(text));
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

class MemoryStream : public HostObject<IBStream>
{
public:
    MemoryStream() = default;
    explicit MemoryStream(const juce::MemoryBlock& contents) : data(contents) {}

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto available = (int64)data.getSize() - position;
        const auto count = (int32)juce::jlimit((int64)0, available, (int64)juce::jmax(0, numBytes));
        if (count > 0)
            std::memcpy(buffer, static_cast<const char*>(data.getData()) + position, (size_t)count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        if ((size_t)(position + numBytes) > data.getSize())
            data.setSize((size_t)(position + numBytes), true);
        std::memcpy(static_cast<char*>(data.getData()) + position, buffer, (size_t)numBytes);
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64)data.getSize();
        if (base + pos < 0)
            return kResultFalse;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = position;
        return kResultOk;
    }

    juce::MemoryBlock data;
    int64 position = 0;
};

class ValueQueue : public HostObject<Vst::IParamValueQueue>
{
public:
    explicit ValueQueue(Vst::ParamID idToUse) : id(idToUse) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32)points.size(); }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (!juce::isPositiveAndBelow(index, (int32)points.size()))
            return kResultFalse;
        sampleOffset = points[(size_t)index].first;
        value = points[(size_t)index].second;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        points.emplace_back(sampleOffset, value);
        index = (int32)points.size() - 1;
        return kResultOk;
    }

    const Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class ParameterChanges : public HostObject<Vst::IParameterChanges>
{
public:
    int32 PLUGIN_API getParameterCount() override { return (int32)queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return juce::isPositiveAndBelow(index, (int32)queues.size()) ? queues[(size_t)index].get() : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, int32& index) override
    {
        const auto found =
            std::find_if(queues.begin(), queues.end(), [&](const auto& q) { return q->id == id; });
        index = (int32)(found - queues.begin());
        if (found != queues.end())
            return found->get();
        queues.push_back(std::make_unique<ValueQueue>(id));
        return queues.back().get();
    }

    std::vector<std::unique_ptr<ValueQueue>> queues;
};

template <typename Interface> void releaseAndForget(Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

template <typename Interface> Interface* queryFrom(FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.toTUID(), &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}
} // namespace

struct Vst3InterfaceHost::Impl
{
    ~Impl() { unload(); }

    juce::String load(const juce::File& bundle, double sampleRate, int blockSize)
    {
        unload();
        const auto library = bundle.getChildFile("Contents/x86_64-linux")
                                 .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
        module = dlopen(library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return "cannot open " + library.getFullPathName() + ": " + juce::String(dlerror());

        using EntryFunction = bool (*)(void*);
        using FactoryFunction = IPluginFactory* (*)();
        auto entry = reinterpret_cast<EntryFunction>(dlsym(module, "ModuleEntry"));
        auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(module, "GetPluginFactory"));
        if (entry == nullptr || getFactory == nullptr || !entry(module))
            return "no VST3 module entry";
        entered = true;
        factory = getFactory();
        if (factory == nullptr)
            return "no factory";

        TUID componentId{};
        bool found = false;
        for (int32 i = 0; i < factory->countClasses() && !found; ++i)
        {
            PClassInfo info{};
            if (factory->getClassInfo(i, &info) == kResultOk &&
                std::strcmp(info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy(componentId, info.cid, sizeof(TUID));
                found = true;
            }
        }
        if (!found)
            return "no audio effect class";

        void* object = nullptr;
        if (factory->createInstance(componentId, Vst::IComponent::iid.toTUID(), &object) != kResultOk)
            return "cannot create the component";
        component = static_cast<Vst::IComponent*>(object);
        if (component->initialize(&hostApplication) != kResultOk)
            return "the component does not initialise";
        processor = queryFrom<Vst::IAudioProcessor>(component);
        if (processor == nullptr)
            return "no audio processor";

        TUID controllerId{};
        if (component->getControllerClassId(controllerId) != kResultOk ||
            factory->createInstance(controllerId, Vst::IEditController::iid.toTUID(), &object) != kResultOk)
            return "cannot create the edit controller";
        controller = static_cast<Vst::IEditController*>(object);
        if (controller->initialize(&hostApplication) != kResultOk)
            return "the edit controller does not initialise";

        componentConnection = queryFrom<Vst::IConnectionPoint>(component);
        controllerConnection = queryFrom<Vst::IConnectionPoint>(controller);
        if (componentConnection == nullptr || controllerConnection == nullptr)
            return "no connection points";
        componentConnection->connect(controllerConnection);
        controllerConnection->connect(componentConnection);

        // As a host does on opening: the controller starts from the component's state.
        if (!setControllerComponentState(getComponentState()))
            return "the controller refuses the component's state";

        component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockSize, sampleRate};
        if (processor->setupProcessing(setup) != kResultOk)
            return "processing set-up refused";
        if (component->setActive(true) != kResultOk)
            return "the component does not activate";
        active = true;
        maxBlockSize = blockSize;
        return {};
    }

    void unload()
    {
        if (component != nullptr && active)
            component->setActive(false);
        active = false;
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            controllerConnection->disconnect(componentConnection);
            componentConnection->disconnect(controllerConnection);
        }
        releaseAndForget(componentConnection);
        releaseAndForget(controllerConnection);
        if (controller != nullptr)
            controller->terminate();
        releaseAndForget(controller);
        releaseAndForget(processor);
        if (component != nullptr)
            component->terminate();
        releaseAndForget(component);
        releaseAndForget(factory);
        if (module != nullptr)
        {
            if (entered)
                if (auto exit = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit")))
                    exit();
            dlclose(module);
        }
        entered = false;
        module = nullptr;
    }

    juce::MemoryBlock getComponentState() const
    {
        MemoryStream stream;
        if (component == nullptr || component->getState(&stream) != kResultOk)
            return {};
        return stream.data;
    }

    bool setControllerComponentState(const juce::MemoryBlock& state)
    {
        MemoryStream stream(state);
        // JUCE's controller reads its values from the processor and answers the base's "not
        // implemented" for the stream; only a refusal counts as failure, as validators take it.
        return controller != nullptr && controller->setComponentState(&stream) != kResultFalse;
    }

    void* module = nullptr;
    bool entered = false;
    bool active = false;
    int maxBlockSize = 0;
    HostApplication hostApplication;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
};

Vst3InterfaceHost::Vst3InterfaceHost() : impl(std::make_unique<Impl>()) {}

Vst3InterfaceHost::~Vst3InterfaceHost() = default;

juce::String Vst3InterfaceHost::load(const juce::File& bundle, double sampleRate, int blockSize)
{
    return impl->load(bundle, sampleRate, blockSize);
}

void Vst3InterfaceHost::unload()
{
    impl->unload();
}

int Vst3InterfaceHost::getParameterCount() const
{
    return impl->controller != nullptr ? impl->controller->getParameterCount() : 0;
}

Vst3ParameterInfo Vst3InterfaceHost::getParameterInfo(int index) const
{
    Vst::ParameterInfo info{};
    if (impl->controller == nullptr || impl->controller->getParameterInfo(index, info) != kResultOk)
        return {};
    Vst3ParameterInfo result;
    result.id = info.id;
    result.title = fromString128(info.title);
    result.units = fromString128(info.units);
    result.stepCount = info.stepCount;
    result.defaultValue = info.defaultNormalizedValue;
    result.automatable = (info.flags & Vst::ParameterInfo::kCanAutomate) != 0;
    result.list = (info.flags & Vst::ParameterInfo::kIsList) != 0;
    result.bypass = (info.flags & Vst::ParameterInfo::kIsBypass) != 0;
    return result;
}

std::optional<unsigned> Vst3InterfaceHost::findBypass() const
{
    for (int i = 0; i < getParameterCount(); ++i)
        if (const auto info = getParameterInfo(i); info.bypass)
            return info.id;
    return std::nullopt;
}

double Vst3InterfaceHost::getParamNormalized(unsigned id) const
{
    return impl->controller != nullptr ? impl->controller->getParamNormalized(id) : -1.0;
}

juce::String Vst3InterfaceHost::getParamStringByValue(unsigned id, double normalised) const
{
    Vst::String128 text{};
    if (impl->controller == nullptr ||
        impl->controller->getParamStringByValue(id, normalised, text) != kResultOk)
        return {};
    return fromString128(text);
}

bool Vst3InterfaceHost::process(const std::vector<Vst3ParamChange>& changes)
{
    if (impl->processor == nullptr)
        return false;
    const int numSamples = juce::jmax(1, juce::jmin(64, impl->maxBlockSize));
    std::vector<float> samples((size_t)numSamples * 4, 0.0f);
    float* inputChannels[] = {samples.data(), samples.data() + numSamples};
    float* outputChannels[] = {samples.data() + 2 * numSamples, samples.data() + 3 * numSamples};
    Vst::AudioBusBuffers inputBus{}, outputBus{};
    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputChannels;
    outputBus.channelBuffers32 = outputChannels;

    ParameterChanges inputChanges, outputChanges;
    for (const auto& [id, value] : changes)
    {
        int32 queueIndex = 0, pointIndex = 0;
        inputChanges.addParameterData(id, queueIndex)->addPoint(0, value, pointIndex);
    }

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;

    impl->processor->setProcessing(true);
    const auto result = impl->processor->process(data);
    impl->processor->setProcessing(false);
    return result == kResultOk;
}

juce::MemoryBlock Vst3InterfaceHost::getComponentState() const
{
    return impl->getComponentState();
}

bool Vst3InterfaceHost::setComponentState(const juce::MemoryBlock& state)
{
    MemoryStream stream(state);
    return impl->component != nullptr && impl->component->setState(&stream) == kResultOk;
}

bool Vst3InterfaceHost::setControllerComponentState(const juce::MemoryBlock& state)
{
    return impl->setControllerComponentState(state);
}
} // namespace quorin::host
