/*
 * Tests how the localisation manager picks a language and installs translations for the whole
 * process, which juce::translate then reads. The language comes from the stored settings, or else
 * from the locale variables, with English as the last resort. Tests that read translations must
 * first call setLanguage so that mappings are installed. ScopedLocale sets LC_ALL, LC_MESSAGES and
 * LANG for one test and puts them back afterwards. The fixture deletes the settings file before
 * each test so nothing is stored, and clears the mappings after each test.
 */
#include "framework/services/LocalisedStringsManager.h"
#include "framework/services/PluginSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{
using quorin::LocalisedStringsManager;
using quorin::PluginSettings;

/** Sets the locale variables for one test and puts the previous values back. */
class ScopedLocale
{
public:
    // All three variables are saved and then set or unset, so a nullptr argument removes a
    // variable instead of leaving the outer value in place; the test sees only the locale it asked
    // for.
    explicit ScopedLocale(const char* lcAll, const char* lcMessages = nullptr, const char* lang = nullptr)
    {
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }

    // A variable that was unset before the test is unset again rather than set to an empty string,
    // so code that treats "" differently from unset sees the original state.
    ~ScopedLocale()
    {
        for (const auto& [name, value] : saved)
            if (value.has_value())
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    // Call this at most once per name: a second call would save the value the first call set, and
    // the real original would be lost.
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // std::nullopt records "was unset", kept apart from an empty value, so the destructor can
        // tell the two cases apart.
        saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    std::map<std::string, std::optional<std::string>> saved;
};

class LocalisedStringsManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Deleting the file before PluginSettings is built gives each test an empty store, so no
        // language is stored at the start.
        const auto options = PluginSettings::createOptions("Brenvo", "localisationTest");
        PluginSettings::getSettingsFile(options).deleteFile();
        settings = std::make_unique<PluginSettings>(options);
    }

    // The translations are the whole process's: later tests expect the untranslated texts.
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings(nullptr); }

    std::unique_ptr<PluginSettings> settings;
};

// getSystemLanguage takes a lookup function instead of reading the environment, so each case
// supplies its own values. An empty value counts as unset: in the second case LC_ALL is "", so
// LC_MESSAGES gives "es". Only the part before "_", "-", "." or "@" is kept. "C" is returned as it
// is and still wins over LANG.
TEST(SystemLanguage, isTheLanguageOfTheFirstLocaleSetAmongLcAllLcMessagesAndLang)
{
    const struct
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"fr_FR.UTF-8", "es_ES.UTF-8", "pt_BR.UTF-8", "fr"},
        {"", "es_ES.UTF-8", "pt_BR.UTF-8", "es"},
        {nullptr, nullptr, "pt_BR.UTF-8", "pt"},
        {nullptr, nullptr, "en-GB", "en"},
        {nullptr, "de_DE@euro", "fr_FR", "de"},
        {"C", nullptr, "fr_FR", "C"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Any name other than LC_ALL and LC_MESSAGES falls through to the LANG value.
        const auto lookup = [&c](const char* name) -> const char*
        {
            const juce::String variable(name);
            return variable == "LC_ALL" ? c.lcAll : variable == "LC_MESSAGES" ? c.lcMessages : c.lang;
        };
        EXPECT_EQ(LocalisedStringsManager::getSystemLanguage(lookup), c.expected);
    }
}

// With nothing stored, the constructor picks the language from the locale and stores it.
// Three-letter codes such as "fre" or "spa_ES" also reach an installed language. Unsupported
// locales such as German or "C" fall back to "en". chooseLanguage returns true when a stored or
// supported system language decided, and false when only the English fallback was left.
TEST_F(LocalisedStringsManagerTest, theSystemLocaleChoosesWhenNothingIsStored)
{
    const struct
    {
        const char* locale;
        const char* installed;
        bool supported;
    } cases[] = {
        {"en_US.UTF-8", "en", true}, {"fr_FR.UTF-8", "fr", true}, {"es_ES.UTF-8", "es", true},
        {"pt_BR.UTF-8", "pt", true}, {"eng", "en", true},         {"fre", "fr", true},
        {"spa_ES", "es", true},      {"por", "pt", true},         {"de_DE.UTF-8", "en", false},
        {"C", "en", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // Only LANG is given, and LC_ALL and LC_MESSAGES are unset, so the case's locale is the
        // only one seen.
        const ScopedLocale locale(nullptr, nullptr, c.locale);
        // The cases share the fixture's settings, so the language stored by the previous case must
        // be cleared first.
        settings->setLanguage({});
        LocalisedStringsManager manager(settings.get());
        EXPECT_EQ(manager.getLanguage(), c.installed);
        EXPECT_EQ(settings->getLanguage(), c.installed) << "the choice is stored";
        EXPECT_EQ(manager.chooseLanguage(), true) << "stored now, so it wins the next time";
        settings->setLanguage({});
        EXPECT_EQ(manager.chooseLanguage(), c.supported);
    }
}

// A stored "es" wins over the French locale. A stored "de" is unsupported, so the locale chooses
// "fr" and replaces the stored value. Under a German locale nothing is supported, so "en" is
// chosen and stored.
TEST_F(LocalisedStringsManagerTest, theStoredLanguageWinsAndAnUnsupportedOneLeavesTheChoiceToTheSystem)
{
    const ScopedLocale french("fr_FR.UTF-8");
    settings->setLanguage("es");
    EXPECT_EQ(LocalisedStringsManager(settings.get()).getLanguage(), "es");

    settings->setLanguage("de");
    EXPECT_EQ(LocalisedStringsManager(settings.get()).getLanguage(), "fr");
    EXPECT_EQ(settings->getLanguage(), "fr");

    // This nested scope is destroyed before the French one, so the French values come back first
    // and the originals come back last.
    const ScopedLocale german("de_DE.UTF-8");
    settings->setLanguage("de");
    LocalisedStringsManager manager(settings.get());
    EXPECT_EQ(manager.getLanguage(), "en");
    EXPECT_EQ(settings->getLanguage(), "en");

    settings->setLanguage("de");
    EXPECT_FALSE(manager.chooseLanguage());
}

// A rejected code leaves the language, the stored value and the installed translations as they
// were; the last check shows the French mappings are still active.
TEST_F(LocalisedStringsManagerTest, anUnsupportedCodeChangesNothing)
{
    settings->setLanguage("fr");
    LocalisedStringsManager manager(settings.get());
    EXPECT_FALSE(manager.setLanguage("de"));
    EXPECT_FALSE(manager.setLanguage("FR")) << "codes compare case-sensitively";
    EXPECT_EQ(manager.getLanguage(), "fr");
    EXPECT_EQ(settings->getLanguage(), "fr");
    EXPECT_EQ(juce::translate("About"), "A propos");
}

// Without settings the manager still picks a language from the locale and can switch it; it just
// has nowhere to store the choice.
TEST_F(LocalisedStringsManagerTest, worksWithoutSettings)
{
    const ScopedLocale spanish("es_ES.UTF-8");
    LocalisedStringsManager manager(nullptr);
    EXPECT_EQ(manager.getLanguage(), "es");
    EXPECT_TRUE(manager.setLanguage("pt"));
    EXPECT_EQ(juce::translate("About"), "Sobre");
}

// "About" and "about" have different French entries, so the exact spelling is tried first. "ABOUT"
// has no exact entry and is resolved ignoring case. Text with no entry comes back unchanged.
TEST_F(LocalisedStringsManagerTest, textsAreLookedUpExactlyThenIgnoringCase)
{
    LocalisedStringsManager manager(settings.get());
    ASSERT_TRUE(manager.setLanguage("fr"));
    EXPECT_EQ(juce::translate("About"), "A propos");
    EXPECT_EQ(juce::translate("about"), juce::CharPointer_UTF8("\xc3\xa0 propos"));
    // The case-insensitive set keeps the last of the spellings it reads.
    EXPECT_EQ(juce::translate("ABOUT"), juce::translate("about"));
    // Neither spelling may come back untranslated, and both must reach the same translation.
    EXPECT_EQ(juce::translate("STOP MIDI LEARN"), juce::translate("Stop Midi Learn"));
    EXPECT_NE(juce::translate("Stop Midi Learn"), "Stop Midi Learn");
    EXPECT_EQ(juce::translate("No such text"), "No such text");
}

// For each case the test switches language, then checks the header of the installed mappings
// (bracketed language name and country code list) and one translation. Trailing spaces are part of
// some translations, and some entries translate to their own source. Expected texts are UTF-8
// bytes, so they are wrapped in CharPointer_UTF8 before comparing.
TEST_F(LocalisedStringsManagerTest, eachLanguageHasItsHeaderAndTexts)
{
    const char* stepsLevels =
        "Steps levels. **Drag** to change the values. **Alt + Drag** to zero out the sliders. "
        "**Shift + Drag** to lock a single slider.";
    const struct
    {
        const char* code;
        const char* language;
        const char* country;
        const char* source;
        const char* translation;
    } cases[] = {
        {"en", "[english]", "[en]", "About", "About"},
        {"en", "[english]", "[en]", "Copy to clipboard", "Copy to clipboard      "},
        {"en", "[english]", "[en]", "Delete Preset", "Delete"},
        {"en", "[english]", "[en]", "Display sync delay times as:", "Synced times:"},
        {"en", "[english]", "[en]", "Checked parameters will not get changed when loading presets",
         "Checked parameters will not change when loading presets"},
        {"fr", "[french]", "[fr]", "About", "A propos"},
        {"fr", "[french]", "[fr]", "Freezer", "Geler"},
        {"fr", "[french]", "[fr]", "Copy to clipboard", "Copier dans le presse papier"},
        {"fr", "[french]", "[fr]", "Delete Preset", "Supprimer"},
        {"fr", "[french]", "[fr]", "Display sync delay times as:", "Display sync delay times as:"},
        {"fr", "[french]", "[fr]", "Checked parameters will not get changed when loading presets",
         "Les param\xc3\xa8tres coch\xc3\xa9s ne changeront pas lors des rappels de presets"},
        {"fr", "[french]", "[fr]", "A new version is available", "Une nouvelle version est disponible"},
        {"es", "[spanish]", "[es]", "About", "Acerca de"},
        {"es", "[spanish]", "[es]", "Freezer", "Bloquear"},
        {"es", "[spanish]", "[es]", "Copy to clipboard", "Copiar al portapapeles       "},
        {"es", "[spanish]", "[es]", "Delete Preset", "Borrar"},
        {"es", "[spanish]", "[es]", "Checked parameters will not get changed when loading presets",
         "Los par\xc3\xa1metros marcados no cambi\xc3\xa1ran durante carga de presets"},
        {"es", "[spanish]", "[es]", "A new version is available",
         "Una nueva versi\xc3\xb3n est\xc3\xa1 disponible"},
        {"es", "[spanish]", "[es]", "inharmonicity", "inarmonicidad"},
        {"es", "[spanish]", "[es]", stepsLevels, stepsLevels},
        {"fr", "[french]", "[fr]", stepsLevels,
         "Niveaux des pas. **Faites glisser** pour modifier les valeurs. "
         "**Alt + glisser** pour mettre les curseurs \xc3\xa0 z\xc3\xa9ro. "
         "**Maj + glisser** pour verrouiller un seul curseur."},
        {"pt", "[portuguese (br)]", "[pt]", "About", "Sobre"},
        {"pt", "[portuguese (br)]", "[pt]", "Freezer", "Bloquear"},
        {"pt", "[portuguese (br)]", "[pt]", "Copy to clipboard",
         "Copiar para \xc3\xa1rea de transfer\xc3\xaancia          "},
        {"pt", "[portuguese (br)]", "[pt]", "Delete Preset", "Apagar"},
        {"pt", "[portuguese (br)]", "[pt]", "Checked parameters will not get changed when loading presets",
         "Os par\xc3\xa2metros selecionados n\xc3\xa3o ser\xc3\xa3o alterados durante o carregamento de "
         "presets"},
        {"pt", "[portuguese (br)]", "[pt]", "A new version is available",
         "Uma nova vers\xc3\xa3o est\xc3\xa1 dispon\xc3\xadvel"},
        {"pt", "[portuguese (br)]", "[pt]", "left tap tempo", "tap tempo esquerdo"},
    };
    // One manager switches language for every case; each setLanguage replaces the process-wide
    // mappings.
    LocalisedStringsManager manager(settings.get());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.code) + ": " + c.source);
        ASSERT_TRUE(manager.setLanguage(c.code));
        const auto* mappings = juce::LocalisedStrings::getCurrentMappings();
        ASSERT_NE(mappings, nullptr);
        EXPECT_EQ(mappings->getLanguageName(), c.language);
        EXPECT_EQ(mappings->getCountryCodes(), juce::StringArray(c.country));
        EXPECT_EQ(juce::translate(c.source), juce::String(juce::CharPointer_UTF8(c.translation)));
    }
}

// In French the quoted button name must stay quoted inside the translation. In English the
// spelling with a line break after "create" must translate to itself.
TEST_F(LocalisedStringsManagerTest, thePleaseSelectABankTextReadsAsTheProgramWritesIt)
{
    const juce::String text =
        "Please select an existing one if any, or create a new one with the \"new bank\" button.";
    LocalisedStringsManager manager(settings.get());
    ASSERT_TRUE(manager.setLanguage("fr"));
    EXPECT_TRUE(juce::translate(text).startsWith("Veuillez"));
    EXPECT_TRUE(juce::translate(text).contains("\"nouvelle banque\""));
    ASSERT_TRUE(manager.setLanguage("en"));
    EXPECT_EQ(juce::translate(text.replace("create a new", "create\n a new")),
              text.replace("create a new", "create\n a new"));
}

// A quoting slip in a text file would merge or drop entries.
TEST_F(LocalisedStringsManagerTest, everyLanguageReadsAllItsEntries)
{
    // In englishOnly this prefix stands for every source that begins with it; the check below
    // matches by startsWith.
    const juce::String stepsLevels = "Steps levels.";
    // entries is the exact number of mappings the language must yield; englishOnly lists the
    // English sources that this language leaves out.
    const struct
    {
        const char* code;
        int entries;
        juce::StringArray englishOnly;
    } cases[] = {
        {"en", 343, {}},
        {"fr", 341, {"Display sync delay times as:", "Hide TapTempo buttons"}},
        {"es", 341, {"Display sync delay times as:", "Hide TapTempo buttons", stepsLevels}},
        {"pt", 341, {"Display sync delay times as:", "Hide TapTempo buttons", stepsLevels}},
    };
    LocalisedStringsManager manager(settings.get());
    ASSERT_TRUE(manager.setLanguage("en"));
    // The English keys are read once and used as the reference list for every language, English
    // included.
    const auto englishSources = juce::LocalisedStrings::getCurrentMappings()->getMappings().getAllKeys();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(manager.setLanguage(c.code));
        const auto& mappings = juce::LocalisedStrings::getCurrentMappings()->getMappings();
        EXPECT_EQ(mappings.size(), c.entries);
        // A double quote in any key other than the new-bank hint would mean a quotation mark was
        // read as part of the text.
        for (const auto& source : mappings.getAllKeys())
            EXPECT_FALSE(source.containsChar('"') && !source.contains("\"new bank\"")) << source;

        // Every English source text is there; only English breaks the bank hint after "create".
        for (const auto& source : englishSources)
        {
            // A source counts as present under its own spelling or without the line break after
            // "create".
            const bool present = mappings.containsKey(source) ||
                                 mappings.containsKey(source.replace("create\n a new", "create a new"));
            const bool skipped = c.englishOnly.contains(source) ||
                                 (c.englishOnly.contains(stepsLevels) && source.startsWith(stepsLevels));
            // The check works both ways: a source listed as English-only must be missing, so an
            // unexpected entry fails just as a missing one does.
            EXPECT_EQ(present, !skipped) << source;
        }
    }
}
} // namespace
