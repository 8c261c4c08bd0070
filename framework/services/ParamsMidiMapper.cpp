#include "framework/services/ParamsMidiMapper.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace quorin
{
namespace
{
// Decimal text as C's strtol reads it (leading blanks and a sign allowed, stops at the first
// non-digit, no digits read as 0), kept within int.
int readControllerNumber(const juce::String& text)
{
    const long number = std::strtol(text.toRawUTF8(), nullptr, 10);
    return (int)juce::jlimit((long)std::numeric_limits<int>::min(), (long)std::numeric_limits<int>::max(),
                             number);
}
} // namespace

ParamsMidiMapper::ParamsMidiMapper(ParamSet* paramsToUse,
                                   std::function<juce::StringArray()> parameterIdsToUse,
                                   const juce::String& tag)
    : PresetStateManager(tag, {}), params(paramsToUse), parameterIds(std::move(parameterIdsToUse))
{
    publish();
}

ParamsMidiMapper::~ParamsMidiMapper()
{
    // The processor may go on the host's thread while the message thread hands over a learnt CC.
    close();
    ccForParam.clear();
    paramsForCc.clear();
    delete snapshot.exchange(nullptr);
    retiredSnapshots.clear();
}

//==============================================================================
int ParamsMidiMapper::getCcForParam(const juce::String& parameterId) const
{
    return ccForParam.contains(parameterId) ? ccForParam[parameterId] : -1;
}

juce::StringArray ParamsMidiMapper::getParamsForCc(int controller) const
{
    return paramsForCc.contains(controller) ? paramsForCc[controller] : juce::StringArray();
}

void ParamsMidiMapper::mapCcToParam(int controller, const juce::String& parameterId)
{
    const int old = getCcForParam(parameterId);
    if (old == controller)
        return;
    // The old controller keeps its entry, even when its list becomes empty.
    if (old != -1)
        paramsForCc.getReference(old).removeString(parameterId);
    paramsForCc.getReference(controller).addIfNotAlreadyThere(parameterId);
    ccForParam.set(parameterId, controller);
    if (!publishingDeferred)
        publish();

    listeners.call([&](Listener& l) { l.midiMappingChanged(this, parameterId, controller); });
    sendStateChanged();
}

void ParamsMidiMapper::removeMapping(const juce::String& parameterId)
{
    const int old = getCcForParam(parameterId);
    if (old == -1)
        return;
    paramsForCc.getReference(old).removeString(parameterId);
    ccForParam.remove(parameterId);
    if (!publishingDeferred)
        publish();

    listeners.call([&](Listener& l) { l.midiMappingChanged(this, parameterId, -1); });
    sendStateChanged();
}

//==============================================================================
void ParamsMidiMapper::publish()
{
    auto next = std::make_unique<Snapshot>();
    for (int controller = 0; controller < numControllers; ++controller)
    {
        next->starts[(size_t)controller] = (int)next->params.size();
        if (!paramsForCc.contains(controller))
            continue;
        for (const auto& id : paramsForCc[controller])
            if (auto* param = params != nullptr ? params->getParam(id) : nullptr)
                next->params.push_back(param);
    }
    next->starts[numControllers] = (int)next->params.size();

    if (auto* old = snapshot.exchange(next.release()))
    {
        const std::lock_guard<std::mutex> lock(retiredLock);
        retiredSnapshots.emplace_back(old);
    }
    freeRetiredSnapshots(true);
}

void ParamsMidiMapper::freeRetiredSnapshots(bool retryLater)
{
    const std::lock_guard<std::mutex> lock(retiredLock);
    if (retiredSnapshots.empty())
        return;
    // A reader announces itself before it loads the snapshot, so once none is announced after the
    // swap, nobody can still hold a retired one.
    if (juce::MessageManager::existsAndIsCurrentThread() && snapshotReaders.load() == 0)
        retiredSnapshots.clear();
    else if (retryLater)
        triggerAsyncUpdate();
}

template <typename Callback> void ParamsMidiMapper::forEachMappedParam(int controller, Callback&& callback)
{
    if (!juce::isPositiveAndBelow(controller, numControllers))
        return;
    snapshotReaders.fetch_add(1);
    if (const auto* current = snapshot.load())
        for (int i = current->starts[(size_t)controller]; i < current->starts[(size_t)controller + 1]; ++i)
            callback(current->params[(size_t)i]);
    snapshotReaders.fetch_sub(1);
}

void ParamsMidiMapper::sendCcValue(int controller, int value)
{
    forEachMappedParam(controller,
                       [value](Param* param) { param->setValueFromMidi(value, ChangeSource::midiCC); });
}

void ParamsMidiMapper::handleControlChange(int controller, int value, Param* learnTarget)
{
    if (learnTarget == nullptr)
    {
        sendCcValue(controller, value);
        return;
    }

    // When the FIFO is full the message thread is far behind; a later change maps the target again.
    learntFifo.write(1).forEach([&](int index) { learntItems[(size_t)index] = {learnTarget, controller}; });
    triggerAsyncUpdate();

    // The learnt parameter follows this change as if it were mapped already: in its place when the
    // controller drives it now, else after the controller's other parameters.
    bool targetFollowed = false;
    forEachMappedParam(controller,
                       [&](Param* param)
                       {
                           targetFollowed = targetFollowed || param == learnTarget;
                           param->setValueFromMidi(value, ChangeSource::midiCC);
                       });
    if (!targetFollowed)
        learnTarget->setValueFromMidi(value, ChangeSource::midiCC);
}

void ParamsMidiMapper::handleAsyncUpdate()
{
    for (;;)
    {
        Learnt item;
        bool read = false;
        learntFifo.read(1).forEach(
            [&](int index)
            {
                item = learntItems[(size_t)index];
                read = true;
            });
        if (!read)
            break;
        mapCcToParam(item.controller, item.param->id);
    }
    // Once only: what the audio thread still holds now goes with the next change.
    freeRetiredSnapshots(false);
}

//==============================================================================
ListenerRegistration ParamsMidiMapper::addListener(Listener* listener)
{
    return ListenerRegistration::addTo(listeners, listener);
}

void ParamsMidiMapper::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

juce::StringArray ParamsMidiMapper::getParameterIds() const
{
    return parameterIds ? parameterIds() : juce::StringArray();
}

void ParamsMidiMapper::writeStateToXml(juce::XmlElement& element)
{
    const auto ids = getParameterIds();
    for (int i = ids.size(); --i >= 0;)
    {
        const int controller = getCcForParam(ids[i]);
        if (controller != -1)
            element.setAttribute(ids[i], controller);
    }
}

void ParamsMidiMapper::readStateFromXml(juce::XmlElement& element)
{
    // One snapshot for the whole section rather than one per parameter.
    publishingDeferred = true;
    for (const auto& id : getParameterIds())
    {
        const int controller =
            element.hasAttribute(id) ? readControllerNumber(element.getStringAttribute(id)) : -1;
        if (controller != -1)
            mapCcToParam(controller, id);
        else
            removeMapping(id);
    }
    publishingDeferred = false;
    publish();
}
} // namespace quorin
