#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <initializer_list>

namespace quorin
{
class PluginSettings;

/** Chooses the interface language and installs its translations as JUCE's current mappings,
    which every instance of the process shares. */
class LocalisedStringsManager
{
public:
    /** Reads an environment variable; null or empty when it is not set. */
    using EnvironmentLookup = std::function<const char*(const char* name)>;

    /** Chooses the language at once. The settings may be null: "language" is then neither read nor
        stored. */
    explicit LocalisedStringsManager(PluginSettings* settings);
    virtual ~LocalisedStringsManager();

    /** Installs the stored language, else the system's; true when a supported one was installed.
        An unsupported choice installs English and gives false. */
    bool chooseLanguage();

    /** Installs "en", "fr", "es" or "pt" and stores it in the settings; any other code only reaches
        addProductTranslations and gives false. */
    bool setLanguage(const juce::String& code);

    /** The code last installed; empty until then. */
    juce::String getLanguage() const;

    /** The language part of the first locale set among LC_ALL, LC_MESSAGES and LANG ("pt" for
        "pt_BR.UTF-8"); empty when none is set. */
    static juce::String getSystemLanguage(const EnvironmentLookup& lookup = nullptr);

protected:
    /** A translation text embedded in the binary, with its language code. */
    struct EmbeddedText
    {
        const char* code;
        const char* data;
        int size;
    };

    /** The text of the given language among the embedded ones; empty when there is none. */
    static juce::String findText(const juce::String& code, std::initializer_list<EmbeddedText> texts);

    /** Lets a product add its own texts once a language is chosen; called for every code. */
    virtual void addProductTranslations(const juce::String& code);

    /** Adds the entries of a translation text to the current mappings, replacing entries with the
        same source text. */
    static void addToCurrentMappings(const juce::String& translationText);

private:
    PluginSettings* settings = nullptr;
    juce::String currentLanguage;

    JUCE_DECLARE_NON_COPYABLE(LocalisedStringsManager)
};
} // namespace quorin
