#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/core/RealtimeListenerList.h"
#include "framework/core/SafeXmlOutline.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quorin
{
/** One named section of an instance's state (parameter values, MIDI mapping, frozen flags,
    preferences), written to and read from an XML element of the plug-in state and of preset files.
    Tags are stored in upper case; reading compares element names ignoring case. */
class PresetStateManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stateChanged(PresetStateManager* manager) = 0;
    };

    PresetStateManager(const juce::String& tag, const juce::String& type);
    virtual ~PresetStateManager();

    virtual void writeStateToXml(juce::XmlElement& element) = 0;
    virtual bool acceptsMissingState() { return false; }
    virtual void readStateFromXml(juce::XmlElement& element) = 0;
    /** True when the parent holds this section (any letter case), or matches by type. */
    virtual bool canReadFrom(const juce::XmlElement& parent);
    /** The same test on a document's root as the reader read it, with no JUCE tree made. */
    bool canReadFrom(const SafeXmlOutline& document) const;

    /** Appends this section as the last child of the parent. */
    void writeToParent(juce::XmlElement& parent);
    /** Reads this section from the parent; true when it was read (listeners are then told). */
    bool readFromParent(const juce::XmlElement& parent);

    /** Tells the listeners, last registered first, on the calling thread. */
    void sendStateChanged();
    /** Empty when the listener is null or already registered. The registration may outlive this
        manager (a file manager listens to sections that its owner deletes first). */
    ListenerRegistration addListener(Listener* listener);

    const juce::String& getTag() const noexcept { return tag; }
    const juce::String& getType() const noexcept { return type; }

    /** A value as written into state XML: the shortest decimal that reads back to the same 32-bit
        float (values are read back at single precision), in JUCE's number style ("2.0", "1.0e7"). */
    static juce::String formatValue(double value);

    /** Optional edit applied to a copy of the section before it is read. */
    std::function<void(juce::XmlElement&)> xmlTransformer;

private:
    bool isSectionType(const juce::String& value) const { return type.isNotEmpty() && value == type; }
    void readSection(juce::XmlElement& section);
    void removeListener(Listener* listener);

    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetStateManager)
    RealtimeListenerList<Listener> listeners;
    const juce::String tag;
    const juce::String type;

    JUCE_DECLARE_NON_COPYABLE(PresetStateManager)
};
} // namespace quorin
