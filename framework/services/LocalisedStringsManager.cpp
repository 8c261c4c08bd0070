/*
 * Chooses an interface language when constructed and installs its embedded translation text as
 * JUCE's current mappings, which the whole process shares. chooseLanguage tries the code stored in
 * the settings first, then the system locale cut down to a language code, then English.
 * setLanguage looks the code up among the embedded texts and installs an exact-match table with a
 * case-insensitive fallback. It then records and stores the code and calls addProductTranslations,
 * which can merge extra text through addToCurrentMappings.
 */
#include "framework/services/LocalisedStringsManager.h"

#include "framework/services/PluginSettings.h"

#include <QuorinTranslations.h>

#include <cstdlib>
#include <memory>

namespace quorin
{
namespace
{
// Two- and three-letter language codes of the supported languages.
juce::String supportedLanguageFor(const juce::String& systemCode)
{
    if (systemCode == "en" || systemCode == "eng")
        return "en";
    if (systemCode == "fr" || systemCode == "fre")
        return "fr";
    if (systemCode == "es" || systemCode == "spa")
        return "es";
    if (systemCode == "pt" || systemCode == "por")
        return "pt";
    return {};
}
} // namespace

LocalisedStringsManager::LocalisedStringsManager(PluginSettings* settingsToUse) : settings(settingsToUse)
{
    chooseLanguage();
}

LocalisedStringsManager::~LocalisedStringsManager() = default;

bool LocalisedStringsManager::chooseLanguage()
{
    if (settings != nullptr)
    {
        const auto stored = settings->getLanguage();
        // A stored code that setLanguage rejects falls through to the system language instead of
        // blocking the choice.
        if (stored.isNotEmpty() && setLanguage(stored))
            return true;
    }

    const auto language = supportedLanguageFor(getSystemLanguage());
    if (language.isEmpty())
    {
        // English is installed but false is returned. Because setLanguage stores "en" in the
        // settings, the next start reads "en" as the stored language rather than asking the system
        // again.
        setLanguage("en");
        return false;
    }
    return setLanguage(language);
}

bool LocalisedStringsManager::setLanguage(const juce::String& code)
{
    using namespace QuorinTranslations;
    const auto text = findText(code, {{"en", framework_en_txt, framework_en_txtSize},
                                      {"fr", framework_fr_txt, framework_fr_txtSize},
                                      {"es", framework_es_txt, framework_es_txtSize},
                                      {"pt", framework_pt_txt, framework_pt_txtSize}});
    // An unknown code leaves the installed mappings and currentLanguage as they were, but the
    // product hook still sees the code.
    if (text.isEmpty())
    {
        addProductTranslations(code);
        return false;
    }

    currentLanguage = code;
    // Exact source texts first, then the same texts compared without regard to case.
    auto mappings = std::make_unique<juce::LocalisedStrings>(text, false);
    mappings->setFallback(new juce::LocalisedStrings(text, true));
    // setCurrentMappings takes ownership of the table, hence the release.
    juce::LocalisedStrings::setCurrentMappings(mappings.release());

    if (settings != nullptr)
        settings->setLanguage(code);
    // Runs after installation, so any product texts are merged into the mappings just installed.
    addProductTranslations(code);
    return true;
}

juce::String LocalisedStringsManager::getLanguage() const
{
    return currentLanguage;
}

juce::String LocalisedStringsManager::getSystemLanguage(const EnvironmentLookup& lookup)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        // An empty value counts as unset: with LC_ALL="" and LANG="fr_FR.UTF-8", the loop goes on
        // to LANG.
        const char* locale = lookup != nullptr ? lookup(name) : std::getenv(name);
        if (locale != nullptr && *locale != 0)
            return juce::String::fromUTF8(locale).initialSectionNotContaining("_.@-");
    }
    return {};
}

juce::String LocalisedStringsManager::findText(const juce::String& code,
                                               std::initializer_list<EmbeddedText> texts)
{
    // The comparison is case-sensitive, so "FR" finds no text.
    for (const auto& text : texts)
        if (code == text.code)
            return juce::String::fromUTF8(text.data, text.size);
    return {};
}

void LocalisedStringsManager::addProductTranslations(const juce::String&) {}

void LocalisedStringsManager::addToCurrentMappings(const juce::String& translationText)
{
    // Other threads may be translating with the installed mappings: change a copy and swap it in.
    const auto* current = juce::LocalisedStrings::getCurrentMappings();
    // Starts from an empty table when nothing has been installed yet.
    auto updated = current != nullptr ? std::make_unique<juce::LocalisedStrings>(*current)
                                      : std::make_unique<juce::LocalisedStrings>(juce::String(), false);
    updated->addStrings(juce::LocalisedStrings(translationText, false));
    juce::LocalisedStrings::setCurrentMappings(updated.release());
}
} // namespace quorin
