/*
 * Loads a VST3 bundle's Linux shared library, creates its first audio-effect component and that
 * component's edit controller, connects the two and activates processing; then runs short stereo
 * blocks with parameter changes, keeps the values the host shows, and records the plug-in's
 * requests to the host. Impl owns every plug-in object and the host objects handed to it, and
 * releases them in unload in a fixed order before the library is closed. load must succeed before
 * processing, state or editor calls do anything. ComponentHandler takes the shared HostStateLock
 * around each plug-in request. runUiThreadCalls stands for a turn of the host's UI thread: it
 * hands deferred output values to the controller, releases waiting foreign calls and runs the
 * view's run loop.
 */
#include "hosts/vst3/Vst3InterfaceHost.h"

#include "hosts/vst3/SharedRunLoop.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace quorin::host
{
namespace
{
using namespace Steinberg;

// Reads the UTF-16 units up to the first zero unit, so the buffer must be terminated; callers
// zero-fill their String128 first, so a plug-in that writes nothing gives an empty string.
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

    // Answers FUnknown and the one wrapped interface only; any other id gets a null pointer and
    // kNoInterface.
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
        // sizeof(text) counts the terminating zero too, so the copied name is terminated and well
        // within String128's 128 units.
        const char16 text[] = u"quorin interface host";
        std::memcpy(name, text, sizeof(text));
        return kResultOk;
    }
    // Every request to create a host-side object is refused with a null result.
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

/** The attributes of a host's channel (mixer strip) as IInfoListener gets them: its name only. */
class ChannelAttributes : public HostObject<Vst::IAttributeList>
{
public:
    explicit ChannelAttributes(const juce::String& channelName) : name(channelName) {}

    // Only the channel-name key is answered, and at most capacity minus one units are copied
    // before the terminator: sizeInBytes 10 gives capacity 5, so four units and a zero; under 2
    // bytes gives capacity 0 and a refusal.
    tresult PLUGIN_API getString(AttrID id, Vst::TChar* string, uint32 sizeInBytes) override
    {
        if (id == nullptr || std::strcmp(id, Vst::ChannelContext::kChannelNameKey) != 0 || string == nullptr)
            return kResultFalse;
        const auto capacity = sizeInBytes / sizeof(Vst::TChar);
        if (capacity == 0)
            return kResultFalse;
        auto utf16 = name.toUTF16();
        size_t length = 0;
        for (; length + 1 < capacity && utf16[(int)length] != 0; ++length)
            string[length] = (Vst::TChar)utf16[(int)length];
        string[length] = 0;
        return kResultTrue;
    }
    tresult PLUGIN_API getInt(AttrID id, int64& value) override
    {
        if (id == nullptr || std::strcmp(id, Vst::ChannelContext::kChannelNameLengthKey) != 0)
            return kResultFalse;
        // juce::String::length counts characters, not bytes.
        value = name.length();
        return kResultTrue;
    }
    // Nothing can be written, and no other key can be read.
    tresult PLUGIN_API setInt(AttrID, int64) override { return kResultFalse; }
    tresult PLUGIN_API setFloat(AttrID, double) override { return kResultFalse; }
    tresult PLUGIN_API getFloat(AttrID, double&) override { return kResultFalse; }
    tresult PLUGIN_API setString(AttrID, const Vst::TChar*) override { return kResultFalse; }
    tresult PLUGIN_API setBinary(AttrID, const void*, uint32) override { return kResultFalse; }
    tresult PLUGIN_API getBinary(AttrID, const void*&, uint32&) override { return kResultFalse; }

private:
    juce::String name;
};

// A growable in-memory IBStream: the plug-in writes a state into data, or reads one the host put
// there; position may be moved past the end by seek.
class MemoryStream : public HostObject<IBStream>
{
public:
    MemoryStream() = default;
    explicit MemoryStream(const juce::MemoryBlock& contents) : data(contents) {}

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // available turns negative when position is past the end, and the clamp then reads
        // nothing. Example: size 10, position 8, 5 bytes asked gives count 2 and position 10; a
        // negative request reads 0 bytes, and the result is kResultOk even at the end.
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
        // Growing zero-fills the gap: size 4, position 6 and 3 bytes written give size 9 with
        // bytes 4 and 5 zero.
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
        // Any mode other than set or current counts from the end; a target below zero is refused
        // with position unchanged, while one past the end is accepted.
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

// Points are kept in the order added, with no sorting or merging of equal offsets; the const id is
// what ParameterChanges matches on.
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
        // The new point is always the last, so its index is the count minus one.
        index = (int32)points.size() - 1;
        return kResultOk;
    }

    const Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

// Serves both as the block's input changes, built by the host, and as its output changes, filled
// by the plug-in; it holds one queue per parameter id.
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
        // A second request for an id gets the existing queue. Example: with queues for ids 3 and
        // 7, id 7 returns index 1 and the existing queue; id 9 gives index 2, the position of the
        // new queue pushed at the end.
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

/** The lock a host takes around its state calls and its handling of the plug-in's requests. It is
    not reentrant: taking it again on the thread that holds it is counted instead of waited for,
    which in such a host never ends. Other threads wait for it. */
class HostStateLock
{
public:
    /** False when the calling thread holds the lock already (nothing is taken then). */
    bool lock()
    {
        std::unique_lock<std::mutex> guard(mutex);
        if (held && owner == std::this_thread::get_id())
            return false;
        // owner keeps the last holder's id after unlock, but held is false then, so the check
        // above lets that thread take the lock again normally.
        released.wait(guard, [this] { return !held; });
        held = true;
        owner = std::this_thread::get_id();
        return true;
    }

    // Nothing checks the caller here, so it is to be called only after lock returned true; the
    // callers in this file keep that with their taken flags.
    void unlock()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            held = false;
        }
        // Notifying after the guard is gone lets the woken threads take the mutex at once.
        released.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    std::thread::id owner;
};

/** The host's side of the plug-in's requests, each handled under the host's state lock. */
class ComponentHandler : public Vst::IComponentHandler, public Vst::IComponentHandler2
{
public:
    explicit ComponentHandler(HostStateLock& lockToUse) : stateLock(lockToUse) {}
    virtual ~ComponentHandler() = default;

    // The two base interfaces sit at different addresses in this object, so each id gets the cast
    // to its own base.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (std::memcmp(iid, FUnknown::iid.toTUID(), sizeof(TUID)) == 0 ||
            std::memcmp(iid, Vst::IComponentHandler::iid.toTUID(), sizeof(TUID)) == 0)
        {
            *obj = static_cast<Vst::IComponentHandler*>(this);
            return kResultOk;
        }
        if (std::memcmp(iid, Vst::IComponentHandler2::iid.toTUID(), sizeof(TUID)) == 0)
        {
            *obj = static_cast<Vst::IComponentHandler2*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit(Vst::ParamID) override
    {
        // beginEdit, performEdit and endEdit each count one edit, so a full gesture counts three.
        return handle([](Vst3HostRequests& r) { ++r.edits; });
    }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        // The host's reaction to the edit runs after recording, still under the state lock.
        return handle([](Vst3HostRequests& r) { ++r.edits; },
                      [this, id, value]
                      {
                          if (onEdit)
                              onEdit(id, value);
                      });
    }
    tresult PLUGIN_API endEdit(Vst::ParamID) override
    {
        return handle([](Vst3HostRequests& r) { ++r.edits; });
    }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        // Every restart is counted; only those with kParamValuesChanged are counted as value
        // restarts and make the host re-read its shown values, while other flags are counted and
        // nothing else.
        return handle(
            [flags](Vst3HostRequests& r)
            {
                ++r.restarts;
                if ((flags & Vst::kParamValuesChanged) != 0)
                    ++r.valueRestarts;
            },
            [this, flags]
            {
                if ((flags & Vst::kParamValuesChanged) != 0 && onValuesChanged)
                    onValuesChanged();
            });
    }
    tresult PLUGIN_API setDirty(TBool) override
    {
        return handle([](Vst3HostRequests& r) { ++r.dirtyMarks; });
    }
    // Editor requests are refused; group edits are accepted without being recorded.
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return kResultFalse; }
    tresult PLUGIN_API startGroupEdit() override { return kResultOk; }
    tresult PLUGIN_API finishGroupEdit() override { return kResultOk; }

    /** What re-reads the values the host shows, called under the state lock on a values request. */
    void setValueRefresh(std::function<void()> refresh)
    {
        // Taking the state lock keeps the swap from racing a request on another thread that calls
        // onValuesChanged; a thread that already holds the lock swaps without taking it.
        const bool taken = stateLock.lock();
        onValuesChanged = std::move(refresh);
        if (taken)
            stateLock.unlock();
    }

    /** What the host's controls do on the plug-in's performEdit; set before the plug-in loads. */
    std::function<void(Vst::ParamID, Vst::ParamValue)> onEdit;

    // A bound of zero or less makes foreign calls go on without waiting.
    void setForeignCallBound(int milliseconds)
    {
        const std::lock_guard<std::mutex> guard(foreignLock);
        foreignBoundMs = milliseconds;
    }

    int getWaitingForeignCalls() const
    {
        const std::lock_guard<std::mutex> guard(foreignLock);
        return waitingForeign;
    }

    // Advancing uiTurns releases each foreign call waiting at this moment, since each waits for
    // the count to move past what it saw on arrival.
    void runUiThreadCalls()
    {
        {
            const std::lock_guard<std::mutex> guard(foreignLock);
            ++uiTurns;
        }
        uiTurnTaken.notify_all();
    }

    /** The thread that stands for the host's UI thread from now on. */
    void setHostThread(std::thread::id thread)
    {
        const std::lock_guard<std::mutex> guard(recordLock);
        hostThread = thread;
    }

    Vst3HostRequests getRequests() const
    {
        const std::lock_guard<std::mutex> guard(recordLock);
        return requests;
    }

private:
    /** A call off the UI thread, in a host that passes it to its UI thread and waits for that. */
    void waitForUiThread()
    {
        // Waits until the next UI turn or until the bound runs out; running out counts one
        // gaveUpWaiting. Example: bound 100 and no runUiThreadCalls within 100 ms make ran false.
        std::unique_lock<std::mutex> guard(foreignLock);
        if (foreignBoundMs <= 0)
            return;
        ++waitingForeign;
        // The count is taken on arrival, so only a turn that starts after this call arrived
        // releases it.
        const auto turn = uiTurns;
        const bool ran = uiTurnTaken.wait_for(guard, std::chrono::milliseconds(foreignBoundMs),
                                              [&] { return uiTurns != turn; });
        --waitingForeign;
        // foreignLock is let go before recordLock is taken, so the two are never held together
        // here.
        guard.unlock();
        if (!ran)
        {
            const std::lock_guard<std::mutex> record(recordLock);
            ++requests.gaveUpWaiting;
        }
    }

    // Order of each request: wait for the UI thread if called off the host thread, take the state
    // lock, record under recordLock, run the action, give the state lock back; the plug-in gets
    // kResultOk whatever happened.
    template <typename Record, typename Action = void (*)()>
    tresult handle(
        Record&& record, Action&& action = [] {})
    {
        // getHostThread takes recordLock itself, so it is called here, before that lock is held;
        // inside the block below the field is read directly, as taking the non-recursive mutex
        // again there would block.
        if (std::this_thread::get_id() != getHostThread())
            waitForUiThread();
        const bool taken = stateLock.lock();
        {
            const std::lock_guard<std::mutex> guard(recordLock);
            record(requests);
            if (!taken)
                ++requests.reentered;
            if (std::this_thread::get_id() != hostThread)
                ++requests.offHostThread;
        }
        // The action runs outside recordLock, so it can call the controller and take shownLock,
        // and a request it sets off on this thread does not block on recordLock.
        action();
        if (taken)
            stateLock.unlock();
        return kResultOk;
    }

    std::thread::id getHostThread() const
    {
        const std::lock_guard<std::mutex> guard(recordLock);
        return hostThread;
    }

    HostStateLock& stateLock;
    std::function<void()> onValuesChanged;
    mutable std::mutex foreignLock;
    std::condition_variable uiTurnTaken;
    int foreignBoundMs = 0, waitingForeign = 0;
    juce::uint64 uiTurns = 0;
    mutable std::mutex recordLock;
    Vst3HostRequests requests;
    // Defaults to the constructing thread; load replaces it with the loading thread.
    std::thread::id hostThread = std::this_thread::get_id();
};

/** The host's frame around a plug-in's view, with the host's run loop, as Linux hosts give it:
    the view's own (the plug-in's file descriptors and timers, run on the UI thread by run()) or
    one shared by every view. */
class HostFrame : public IPlugFrame
{
public:
    virtual ~HostFrame() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (std::memcmp(iid, FUnknown::iid.toTUID(), sizeof(TUID)) == 0 ||
            std::memcmp(iid, IPlugFrame::iid.toTUID(), sizeof(TUID)) == 0)
        {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        // The run loop handed out is the shared one when set, else the view's own; what the
        // plug-in registers goes to that loop.
        if (std::memcmp(iid, Linux::IRunLoop::iid.toTUID(), sizeof(TUID)) == 0)
        {
            *obj = (shared != nullptr ? shared : &own)->get();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // The new size goes straight to the view's onSize, and its answer is returned.
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        return view->onSize(newSize);
    }

    /** One turn of the view's own run loop: each ready descriptor's handler, then each timer that
        is due. */
    void run() { own.run(); }

    // Counts the view's own loop only, so registrations in a shared loop leave this true.
    bool isEmpty() const { return own.getDescriptorCount() == 0 && own.getTimerCount() == 0; }

    int getMisplacedCalls() const
    {
        return own.getMisplacedCalls() + (shared != nullptr ? shared->getMisplacedCalls() : 0);
    }

    // Set through shareRunLoop and not owned here; nullptr means the view's own loop.
    SharedRunLoop* shared = nullptr;

private:
    SharedRunLoop own{SharedRunLoop::Rules::perView};
};

// Releases once and nulls the pointer, so unload steps can run again on a part-loaded or empty
// instance.
template <typename Interface> void releaseAndForget(Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

// Under VST3's rules a successful queryInterface adds a reference, so the caller must release what
// this returns.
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
    Impl()
    {
        // A performEdit makes the value shown, adds it to the edits taken by takePerformedEdits,
        // and with passEdits queues it for the next block; setShown takes shownLock itself, so it
        // runs before the guard.
        componentHandler.onEdit = [this](Vst::ParamID id, Vst::ParamValue value)
        {
            setShown(id, value);
            const std::lock_guard<std::mutex> guard(shownLock);
            performedEdits.emplace_back(id, value);
            // Only the latest value per id waits for the block.
            if (passEdits)
                toProcessor[id] = value;
        };
    }

    ~Impl() { unload(); }

    void setShown(unsigned id, double value)
    {
        const std::lock_guard<std::mutex> guard(shownLock);
        shownValues[id] = value;
    }

    /** The host's values waiting for the next block (see passEditsToProcessor). */
    std::map<unsigned, double> takeValuesForProcessor()
    {
        const std::lock_guard<std::mutex> guard(shownLock);
        // The exchange leaves an empty map, so each queued value goes to exactly one block.
        return std::exchange(toProcessor, {});
    }

    juce::String load(const juce::File& bundle, double sampleRate, int blockSize, bool handStateToController)
    {
        // Any earlier instance is released first; each failure below returns early and leaves what
        // was created so far for the next unload or the destructor.
        unload();
        componentHandler.setHostThread(std::this_thread::get_id());
        // Example: Foo.vst3 gives Foo.vst3/Contents/x86_64-linux/Foo.so.
        const auto library = bundle.getChildFile("Contents/x86_64-linux")
                                 .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
        // RTLD_NOW resolves every symbol at open time; RTLD_LOCAL keeps the library's symbols out
        // of the global namespace.
        module = dlopen(library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return "cannot open " + library.getFullPathName() + ": " + juce::String(dlerror());

        using EntryFunction = bool (*)(void*);
        using FactoryFunction = IPluginFactory* (*)();
        auto entry = reinterpret_cast<EntryFunction>(dlsym(module, "ModuleEntry"));
        auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(module, "GetPluginFactory"));
        if (entry == nullptr || getFactory == nullptr || !entry(module))
            return "no VST3 module entry";
        // Set only once ModuleEntry succeeded, so unload calls ModuleExit only to balance it.
        entered = true;
        factory = getFactory();
        if (factory == nullptr)
            return "no factory";

        TUID componentId{};
        bool found = false;
        // The first class in the audio-effect category is taken; later ones are ignored.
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
        // The host application is the context both component and controller get.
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

        // Both connection points are needed, and each is connected to the other.
        componentConnection = queryFrom<Vst::IConnectionPoint>(component);
        controllerConnection = queryFrom<Vst::IConnectionPoint>(controller);
        if (componentConnection == nullptr || controllerConnection == nullptr)
            return "no connection points";
        componentConnection->connect(controllerConnection);
        controllerConnection->connect(componentConnection);
        // The handler is in place before the state hand-off, so requests made during it are
        // recorded; onValuesChanged is still empty then, so no re-read follows them.
        controller->setComponentHandler(&componentHandler);

        // As a host does on opening a session: the controller starts from the component's state.
        if (handStateToController && !setControllerComponentState(getComponentState()))
            return "the controller refuses the component's state";
        componentHandler.setValueRefresh([this] { refreshShownValues(); });
        // The first shown values are either the declared defaults or the controller's current
        // values.
        refreshShownValues(showDeclaredDefaults);

        // Only the first audio bus in each direction is switched on.
        component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
        // blockSize is the largest block the processor is promised, at 32-bit samples in realtime
        // mode.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockSize, sampleRate};
        if (processor->setupProcessing(setup) != kResultOk)
            return "processing set-up refused";
        if (component->setActive(true) != kResultOk)
            return "the component does not activate";
        // active is set only after setActive succeeded, so unload deactivates only what was
        // activated.
        active = true;
        // processAt sizes its blocks from maxBlockSize, and sampleRate goes into the transport
        // context.
        maxBlockSize = blockSize;
        this->sampleRate = sampleRate;
        // An empty string means success; any other string names the step that failed.
        return {};
    }

    bool openEditor(unsigned long parentWindow)
    {
        closeEditor();
        if (controller == nullptr)
            return false;
        view = controller->createView(Vst::ViewType::kEditor);
        if (view == nullptr)
            return false;
        // Only X11 embedding is offered; the frame is set before attached, and any failure is
        // undone by closeEditor.
        if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue ||
            view->setFrame(&frame) != kResultOk ||
            view->attached(reinterpret_cast<void*>(parentWindow), kPlatformTypeX11EmbedWindowID) != kResultOk)
        {
            closeEditor();
            return false;
        }
        // closeEditor calls removed only when attached succeeded.
        attached = true;
        return true;
    }

    void closeEditor()
    {
        if (view == nullptr)
            return;
        if (attached)
            view->removed();
        attached = false;
        // The frame is taken away before the view is released.
        view->setFrame(nullptr);
        releaseAndForget(view);
    }

    // Tear-down order: editor, processing, pending data, deactivation, disconnection, controller
    // and component in the chosen order, factory, ModuleExit, then dlclose.
    void unload()
    {
        closeEditor();
        // Processing is still on only when keepProcessing left it on after a block.
        if (processor != nullptr && processing)
            processor->setProcessing(false);
        processing = keepProcessing = keepOutput = false;
        input.clear();
        // What the host held for this instance (output changes for its controller, values for its
        // next block, edits it heard) goes with it: handed to the next instance, it would be taken
        // there for the host's own values.
        outputForController.clear();
        {
            const std::lock_guard<std::mutex> guard(shownLock);
            toProcessor.clear();
            performedEdits.clear();
        }
        if (component != nullptr && active)
        {
            // As Ardour does on every removal: the MIDI input goes off while still active.
            component->activateBus(Vst::kEvent, Vst::kInput, 0, false);
            component->setActive(false);
        }
        active = false;
        // Both directions are disconnected before either connection reference is released.
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            controllerConnection->disconnect(componentConnection);
            componentConnection->disconnect(controllerConnection);
        }
        releaseAndForget(componentConnection);
        releaseAndForget(controllerConnection);
        const auto releaseController = [this]
        {
            // A configured channel name is sent while the controller is still initialised.
            if (controller != nullptr && channelNameAtRelease.isNotEmpty())
                nameChannel(channelNameAtRelease);
            if (controller != nullptr)
            {
                // The handler and its refresh are detached before terminate, so later calls reach
                // neither.
                controller->setComponentHandler(nullptr);
                componentHandler.setValueRefresh(nullptr);
                controller->terminate();
            }
            releaseAndForget(controller);
        };
        const auto releaseComponent = [this]
        {
            // The processor reference, taken from the component, goes before the component is
            // terminated.
            releaseAndForget(processor);
            if (component != nullptr)
                component->terminate();
            releaseAndForget(component);
        };
        if (componentFirst)
        {
            releaseComponent();
            releaseController();
        }
        else
        {
            releaseController();
            releaseComponent();
        }
        // Each object made by the module, the factory included, is released before ModuleExit and
        // dlclose unload its code.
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

    bool nameChannel(const juce::String& name)
    {
        // With no controller, queryFrom gives null and the result is false.
        auto* listener = queryFrom<Vst::ChannelContext::IInfoListener>(controller);
        if (listener == nullptr)
            return false;
        // The attributes live on this stack frame only for the call.
        ChannelAttributes attributes(name);
        const auto result = listener->setChannelContextInfos(&attributes);
        listener->release();
        return result == kResultOk;
    }

    juce::MemoryBlock getComponentState() const
    {
        MemoryStream stream;
        // No component, or a refused getState, gives an empty block.
        if (component == nullptr || component->getState(&stream) != kResultOk)
            return {};
        return stream.data;
    }

    bool setControllerComponentState(const juce::MemoryBlock& state)
    {
        // Only a refusal counts as failure, as validators take it.
        return controller != nullptr && handControllerComponentState(state) != kResultFalse;
    }

    tresult handControllerComponentState(const juce::MemoryBlock& state)
    {
        // controller must be non-null here; setControllerComponentState checks it.
        MemoryStream stream(state);
        return controller->setComponentState(&stream);
    }

    void refreshShownValues(bool declaredDefaults = false)
    {
        std::map<unsigned, double> values;
        // The whole map is built first and then replaces the old one, so ids the controller no
        // longer reports vanish; parameters whose info fails are skipped.
        for (int32 i = 0; controller != nullptr && i < controller->getParameterCount(); ++i)
            if (Vst::ParameterInfo info{}; controller->getParameterInfo(i, info) == kResultOk)
                values[info.id] =
                    declaredDefaults ? info.defaultNormalizedValue : controller->getParamNormalized(info.id);
        // The controller is read before shownLock is taken, so a plug-in call that sets a shown
        // value meanwhile does not block on it.
        const std::lock_guard<std::mutex> guard(shownLock);
        shownValues = std::move(values);
    }

    // showDeclaredDefaults is read at load, componentFirst and channelNameAtRelease at unload.
    bool showDeclaredDefaults = false;
    bool componentFirst = false;
    juce::String channelNameAtRelease;
    bool passEdits = false; // under shownLock
    bool playing = false;
    bool outputLater = false;
    bool outputShown = true;
    std::map<unsigned, double> outputForController; // UI thread only
    double sampleRate = 48000.0;
    // Only processAt changes this, advancing it by each block played while playing.
    juce::int64 playedSamples = 0;
    // Input fed to the blocks and the output they gave, once a test feeds input.
    std::vector<float> input;
    size_t inputRead = 0;
    bool keepOutput = false;
    // Once input is fed, processing stays on between blocks, as in hosts that play audio: a
    // plug-in may clear what it holds whenever processing stops.
    bool keepProcessing = false, processing = false;
    // One sample vector per output channel, appended to while keepOutput is on.
    std::vector<std::vector<float>> output{2};
    std::map<unsigned, double> toProcessor;
    std::vector<std::pair<unsigned, double>> performedEdits;
    void* module = nullptr;
    bool entered = false;
    bool active = false;
    int maxBlockSize = 0;
    // The plug-in gets these members' addresses, so they stay valid for the life of Impl.
    HostApplication hostApplication;
    HostFrame frame;
    IPlugView* view = nullptr;
    bool attached = false;
    HostStateLock stateLock;
    // stateLock is declared above, so it is built before the handler that holds a reference to it.
    ComponentHandler componentHandler{stateLock};
    mutable std::mutex shownLock;
    std::map<unsigned, double> shownValues;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
};

Vst3InterfaceHost::Vst3InterfaceHost() : impl(std::make_unique<Impl>()) {}

Vst3InterfaceHost::~Vst3InterfaceHost() = default;

void Vst3InterfaceHost::releaseComponentFirst(bool first)
{
    // Takes effect at the next unload.
    impl->componentFirst = first;
}

bool Vst3InterfaceHost::nameChannel(const juce::String& name)
{
    return impl->nameChannel(name);
}

void Vst3InterfaceHost::nameChannelAtRelease(const juce::String& name)
{
    // An empty name means no channel is named at release.
    impl->channelNameAtRelease = name;
}

void Vst3InterfaceHost::showDeclaredDefaultsAtLoad(bool declaredDefaults)
{
    // Read by the next load.
    impl->showDeclaredDefaults = declaredDefaults;
}

void Vst3InterfaceHost::passEditsToProcessor(bool pass)
{
    // Set under shownLock because onEdit reads it on whichever thread the plug-in calls
    // performEdit from.
    const std::lock_guard<std::mutex> guard(impl->shownLock);
    impl->passEdits = pass;
}

void Vst3InterfaceHost::handOutputChangesOnUiTurn(bool later)
{
    // When true, the plug-in's output values reach the controller on runUiThreadCalls, not inside
    // processAt.
    impl->outputLater = later;
}

void Vst3InterfaceHost::showOutputChanges(bool show)
{
    impl->outputShown = show;
}

void Vst3InterfaceHost::setPlaying(bool playing)
{
    impl->playing = playing;
}

std::vector<std::pair<unsigned, double>> Vst3InterfaceHost::takePerformedEdits()
{
    const std::lock_guard<std::mutex> guard(impl->shownLock);
    return std::exchange(impl->performedEdits, {});
}

juce::String Vst3InterfaceHost::load(const juce::File& bundle, double sampleRate, int blockSize,
                                     bool handStateToController)
{
    return impl->load(bundle, sampleRate, blockSize, handStateToController);
}

void Vst3InterfaceHost::unload()
{
    impl->unload();
}

int Vst3InterfaceHost::getParameterCount() const
{
    // No instance gives no parameters.
    return impl->controller != nullptr ? impl->controller->getParameterCount() : 0;
}

Vst3ParameterInfo Vst3InterfaceHost::getParameterInfo(int index) const
{
    // A failed lookup gives a default-constructed Vst3ParameterInfo; the flag bits map one to one
    // onto booleans.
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
    result.programChange = (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0;
    return result;
}

std::optional<unsigned> Vst3InterfaceHost::findProgramChange() const
{
    // Returns the first parameter flagged as program change; each step asks the controller again.
    for (int i = 0; i < getParameterCount(); ++i)
        if (const auto info = getParameterInfo(i); info.programChange)
            return info.id;
    return std::nullopt;
}

std::optional<unsigned> Vst3InterfaceHost::findMidiControllerParameter(int channel, int controller) const
{
    // Asks for bus 0 only; channel and controller number are narrowed by cast.
    auto* mapping = queryFrom<Vst::IMidiMapping>(impl->controller);
    if (mapping == nullptr)
        return std::nullopt;
    Vst::ParamID id = 0;
    const auto found =
        mapping->getMidiControllerAssignment(0, (int16)channel, (Vst::CtrlNumber)controller, id);
    mapping->release();
    return found == kResultOk ? std::optional<unsigned>(id) : std::nullopt;
}

juce::StringArray Vst3InterfaceHost::getRootProgramNames() const
{
    auto* units = queryFrom<Vst::IUnitInfo>(impl->controller);
    if (units == nullptr)
        return {};
    Vst::ProgramListID listId = Vst::kNoProgramListId;
    // The last unit reporting the root id gives the list id; without one the loop below does not
    // run.
    for (int32 i = 0; i < units->getUnitCount(); ++i)
    {
        Vst::UnitInfo unit{};
        if (units->getUnitInfo(i, unit) == kResultOk && unit.id == Vst::kRootUnitId)
            listId = unit.programListId;
    }
    juce::StringArray names;
    for (int32 i = 0; i < units->getProgramListCount() && listId != Vst::kNoProgramListId; ++i)
    {
        Vst::ProgramListInfo list{};
        if (units->getProgramListInfo(i, list) != kResultOk || list.id != listId)
            continue;
        for (int32 program = 0; program < list.programCount; ++program)
        {
            // The buffer is zero-filled and getProgramName's result is not checked, so a refused
            // name comes out empty.
            Vst::String128 name{};
            units->getProgramName(listId, program, name);
            names.add(fromString128(name));
        }
    }
    units->release();
    return names;
}

bool Vst3InterfaceHost::setParamNormalized(unsigned id, double normalised)
{
    if (impl->controller == nullptr)
        return false;
    // The shown value and the queued block value change even if the controller then refuses; the
    // result reports only the controller's answer.
    impl->setShown(id, normalised);
    {
        const std::lock_guard<std::mutex> guard(impl->shownLock);
        if (impl->passEdits)
            impl->toProcessor[id] = normalised;
    }
    return impl->controller->setParamNormalized(id, normalised) == kResultOk;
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
    // -1.0 lies outside the normalised range, so it marks a missing controller.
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
    std::vector<std::pair<Vst3ParamChange, int>> atStart;
    for (const auto& change : changes)
        atStart.emplace_back(change, 0);
    return processAt(atStart);
}

bool Vst3InterfaceHost::processAt(const std::vector<std::pair<Vst3ParamChange, int>>& changesAtOffsets)
{
    if (impl->processor == nullptr)
        return false;
    // Blocks are at most 64 samples and at least 1: a maxBlockSize of 512 gives 64 and one of 32
    // gives 32.
    const int numSamples = juce::jmax(1, juce::jmin(64, impl->maxBlockSize));
    // One zeroed buffer holds input left, input right, output left and output right, in that
    // order.
    std::vector<float> samples((size_t)numSamples * 4, 0.0f);
    float* inputChannels[] = {samples.data(), samples.data() + numSamples};
    float* outputChannels[] = {samples.data() + 2 * numSamples, samples.data() + 3 * numSamples};
    // The fed mono input goes to both channels from where the last block stopped; once it runs out
    // the rest stays zero.
    for (int i = 0; i < numSamples && impl->inputRead < impl->input.size(); ++i)
        inputChannels[0][i] = inputChannels[1][i] = impl->input[impl->inputRead++];
    Vst::AudioBusBuffers inputBus{}, outputBus{};
    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputChannels;
    outputBus.channelBuffers32 = outputChannels;

    ParameterChanges inputChanges, outputChanges;
    // The host's values waiting for this block come first; the block's own changes after them.
    for (const auto& [id, value] : impl->takeValuesForProcessor())
    {
        int32 queueIndex = 0, pointIndex = 0;
        inputChanges.addParameterData(id, queueIndex)->addPoint(0, value, pointIndex);
    }
    for (const auto& [change, offset] : changesAtOffsets)
    {
        int32 queueIndex = 0, pointIndex = 0;
        // Offsets are clamped into the block: 100 becomes 63 in a 64-sample block and -5 becomes
        // 0; an id already queued gets its points appended after the host's value.
        inputChanges.addParameterData(change.first, queueIndex)
            ->addPoint(juce::jlimit(0, numSamples - 1, offset), change.second, pointIndex);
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
    // A playing transport comes with a context; a stopped one, as before, without.
    Vst::ProcessContext context{};
    context.sampleRate = impl->sampleRate;
    context.tempo = 120.0;
    context.timeSigNumerator = context.timeSigDenominator = 4;
    context.projectTimeSamples = impl->playedSamples;
    context.state =
        Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid;
    if (impl->playing)
    {
        data.processContext = &context;
        impl->playedSamples += numSamples;
    }

    // Processing is switched on for each block unless an earlier one left it on, and switched off
    // afterwards unless keepProcessing holds.
    if (!impl->processing)
        impl->processor->setProcessing(true);
    const auto result = impl->processor->process(data);
    if (impl->keepProcessing)
        impl->processing = true;
    else
        impl->processor->setProcessing(false);
    if (impl->keepOutput)
        for (size_t channel = 0; channel < 2; ++channel)
            impl->output[channel].insert(impl->output[channel].end(), outputChannels[channel],
                                         outputChannels[channel] + numSamples);

    // The block's own changes become shown first, so an output change for the same id from the
    // plug-in then overrides them.
    for (const auto& [change, offset] : changesAtOffsets)
        impl->setShown(change.first, change.second);
    // The plug-in's own changes: the host's controls follow them, and the controller hears them.
    std::vector<Vst3ParamChange> fromPlugin;
    // Only the last point of each output queue counts.
    for (const auto& queue : outputChanges.queues)
        if (!queue->points.empty())
            fromPlugin.emplace_back(queue->id, queue->points.back().second);
    for (const auto& [id, value] : fromPlugin)
    {
        if (impl->outputShown)
            impl->setShown(id, value);
        // Deferred values keep only the latest per id until runUiThreadCalls; otherwise the
        // controller is told at once on this thread.
        if (impl->outputLater)
            impl->outputForController[id] = value;
        else if (impl->controller != nullptr)
            impl->controller->setParamNormalized(id, value);
    }
    // The steps above run even when process failed; only the return value reports it.
    return result == kResultOk;
}

void Vst3InterfaceHost::feedInput(const std::vector<float>& samples)
{
    impl->input = samples;
    impl->inputRead = 0;
    // Output capture and continuous processing stay on from here until unload clears them.
    impl->keepOutput = impl->keepProcessing = true;
    // Output captured before this call is dropped.
    impl->output = std::vector<std::vector<float>>(2);
}

std::vector<std::vector<float>> Vst3InterfaceHost::takeOutput()
{
    // Leaves two empty channels in place for the next blocks.
    return std::exchange(impl->output, std::vector<std::vector<float>>(2));
}

juce::MemoryBlock Vst3InterfaceHost::getComponentState() const
{
    return impl->getComponentState();
}

bool Vst3InterfaceHost::setComponentState(const juce::MemoryBlock& state)
{
    MemoryStream stream(state);
    // Only the component gets the state; the controller and the shown values are not touched.
    return impl->component != nullptr && impl->component->setState(&stream) == kResultOk;
}

bool Vst3InterfaceHost::setControllerComponentState(const juce::MemoryBlock& state)
{
    return impl->setControllerComponentState(state);
}

bool Vst3InterfaceHost::loadPresetUnderStateLock(const juce::MemoryBlock& state)
{
    if (impl->component == nullptr)
        return false;
    // Holding the state lock here makes each plug-in request during these calls on this thread
    // count as reentered.
    impl->stateLock.lock();
    MemoryStream stream(state);
    const bool loaded = impl->component->setState(&stream) == kResultOk;
    const auto handedOver = impl->handControllerComponentState(state);
    // Values are re-read only once the controller took a state: this one or, failing that, the
    // component's own.
    bool taken = handedOver == kResultOk;
    // A controller that neither took nor refused the state, such as one answering kNotImplemented,
    // is given the component's own state instead.
    if (!taken && handedOver != kResultFalse)
        taken = impl->handControllerComponentState(impl->getComponentState()) == kResultOk;
    if (taken)
        impl->refreshShownValues();
    impl->stateLock.unlock();
    // Succeeds when the component took the state and the controller did not refuse it with
    // kResultFalse.
    return loaded && handedOver != kResultFalse;
}

double Vst3InterfaceHost::getShownValue(unsigned id) const
{
    const std::lock_guard<std::mutex> guard(impl->shownLock);
    const auto found = impl->shownValues.find(id);
    // -1.0 means the host shows nothing for that id.
    return found != impl->shownValues.end() ? found->second : -1.0;
}

Vst3HostRequests Vst3InterfaceHost::getHostRequests() const
{
    auto requests = impl->componentHandler.getRequests();
    // The run-loop count comes from the frame, the rest from the handler's record.
    requests.misplacedRunLoopCalls = impl->frame.getMisplacedCalls();
    return requests;
}

void Vst3InterfaceHost::waitForUiThreadOnForeignCalls(int boundMilliseconds)
{
    impl->componentHandler.setForeignCallBound(boundMilliseconds);
}

int Vst3InterfaceHost::getWaitingForeignCalls() const
{
    return impl->componentHandler.getWaitingForeignCalls();
}

void Vst3InterfaceHost::runUiThreadCalls()
{
    // The exchange empties the deferred values before they are handed over, so each goes to the
    // controller once; without a controller they are dropped.
    for (const auto& [id, value] : std::exchange(impl->outputForController, {}))
        if (impl->controller != nullptr)
            impl->controller->setParamNormalized(id, value);
    // Foreign calls waiting are released before the run loop turns.
    impl->componentHandler.runUiThreadCalls();
    impl->frame.run();
}

bool Vst3InterfaceHost::openEditor(unsigned long parentWindow)
{
    return impl->openEditor(parentWindow);
}

void Vst3InterfaceHost::closeEditor()
{
    impl->closeEditor();
}

void Vst3InterfaceHost::shareRunLoop(SharedRunLoop* loop)
{
    // Not owned; nullptr returns the view to its own loop for later run-loop queries.
    impl->frame.shared = loop;
}

bool Vst3InterfaceHost::usesRunLoop() const
{
    // True once the plug-in registered a descriptor or timer in the view's own loop.
    return !impl->frame.isEmpty();
}
} // namespace quorin::host
