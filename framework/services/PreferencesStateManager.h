#pragma once

#include "framework/core/PresetStateManager.h"

namespace quorin
{
/** Preferences of one plug-in instance: key/value pairs (keys compared ignoring case) that travel
    in the plug-in state as one section, one attribute per pair. */
class PreferencesStateManager : public PresetStateManager
{
public:
    /** The keys of the instance preferences. */
    struct Keys
    {
        /** "0" dark, "1" light; absent means the "defaultTheme" setting decides. */
        static constexpr const char* theme = "theme";
    };

    explicit PreferencesStateManager(const juce::String& tag);

    /** The value of the key, or the default when the key is absent. */
    juce::String getValue(const juce::String& key, const juce::String& defaultValue = {}) const;
    /** Sets the pair, then tells the state listeners. */
    void setValue(const juce::String& key, const juce::String& value);

    /** Values restored from a state are at most this long; a theme takes one character. */
    static constexpr int maxRestoredValueLength = 256;
    /** A restored section is read up to this many attributes: we write a handful, and a damaged
        section of thousands would otherwise cost time growing with the square of their count. */
    static constexpr int maxReadAttributes = 256;

    void writeStateToXml(juce::XmlElement& element) override;
    /** Sets a pair for every attribute among the first maxReadAttributes that names a key of Keys
        (ignoring case) and whose value is at most maxRestoredValueLength characters long; pairs the element
       does not name keep their values. Anything else in a restored state is dropped, so a damaged state
       cannot add to every later save of the instance. */
    void readStateFromXml(juce::XmlElement& element) override;

private:
    juce::StringPairArray preferences{true};
};
} // namespace quorin
