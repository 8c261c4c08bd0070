/*
 * Checks that the strings manager installs the delay's translations for the language held in the
 * plugin settings, that a later language change replaces them, that lookups match keys exactly,
 * and that the processor's own manager writes the choice back to the settings so a new instance
 * starts in it. Each test builds its manager before calling juce::translate, because the
 * assertions rely on translate seeing the texts that manager has just installed.
 */
#include "product/processor/OrlamoLocalisedStringsManager.h"
#include "product/processor/OrlamoAudioProcessor.h"

#include "framework/services/PluginSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using quorin::PluginSettings;

// Deletes the stored settings file before building settings on the same options, so no test starts
// with a language saved by an earlier run.
std::unique_ptr<PluginSettings> freshSettings()
{
    const auto options = PluginSettings::createOptions("Brenvo", "productLocalisationTest");
    PluginSettings::getSettingsFile(options).deleteFile();
    return std::make_unique<PluginSettings>(options);
}

// Reads the bytes as UTF-8, so any non-ASCII character in an expected translation compares as the
// intended character rather than as single bytes.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

TEST(OrlamoLocalisedStringsManager, addsTheDelaysTextsInEnglishFrenchAndSpanishOnly)
{
    // Each row names a language code, the text looked up and the text expected back; a Portuguese
    // row that returns its source unchanged shows that the delay's own texts are missing for that
    // language.
    const struct
    {
        const char* code;
        const char* source;
        const char* translation;
    } cases[] = {
        {"en", "invert left channel's phase", "Invert left channel's phase"},
        {"en", "left tap tempo", "Left tap tempo"},
        {"en", "When switching from 'sync' to 'free' mode the delay times are conserved.",
         "When switching from 'sync' to 'free' mode the delay times are conserved."},
        {"fr", "invert left channel's phase", "Inverser la phase du canal gauche"},
        {"fr", "change the filter type...", "Changer le type de filtre..."},
        {"fr", "About", "A propos"},
        {"es", "invert left channel's phase", "Invertir la fase del canal izquierdo"},
        {"es", "left tap tempo", "Tap tempo izquierdo"},
        {"es", "link left and right feedback", "Vincular las realimentaciones izquierda y derecha"},
        {"es", "Freezer", "Bloquear"},
        // Portuguese has the framework's texts only, among them its own tap-tempo entries.
        {"pt", "invert left channel's phase", "invert left channel's phase"},
        {"pt", "left tap tempo", "tap tempo esquerdo"},
        {"pt", "right tap tempo", "tap tempo direito"},
        {"pt", "About", "Sobre"},
    };
    const auto settings = freshSettings();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.code) + ": " + c.source);
        // A fresh manager is built after each settings change, so it reads the language from the
        // settings when it is constructed.
        settings->setLanguage(c.code);
        OrlamoLocalisedStringsManager manager(settings.get());
        EXPECT_EQ(manager.getLanguage(), c.code);
        EXPECT_EQ(juce::translate(c.source), utf8(c.translation));
    }
}

TEST(OrlamoLocalisedStringsManager, changingTheLanguageAddsTheTextsOfTheNewOne)
{
    const auto settings = freshSettings();
    settings->setLanguage("fr");
    OrlamoLocalisedStringsManager manager(settings.get());
    EXPECT_EQ(juce::translate("right tap tempo"), "Tap tempo droit");

    // Portuguese is accepted even without the delay's texts, so the right-phase text comes back
    // untranslated until Spanish is chosen.
    ASSERT_TRUE(manager.setLanguage("pt"));
    EXPECT_EQ(juce::translate("invert right channel's phase"), "invert right channel's phase");
    ASSERT_TRUE(manager.setLanguage("es"));
    EXPECT_EQ(juce::translate("invert right channel's phase"), "Invertir la fase del canal derecho");
    // The manager's setLanguage also stores the choice in the settings it was given.
    EXPECT_EQ(settings->getLanguage(), "es");
}

TEST(OrlamoLocalisedStringsManager, theDelaysTextsAreLookedUpExactlyOnly)
{
    const auto settings = freshSettings();
    settings->setLanguage("fr");
    OrlamoLocalisedStringsManager manager(settings.get());
    // An upper-case text and a capitalised text both come back unchanged, so the lookup does no
    // case folding.
    EXPECT_EQ(juce::translate("INVERT LEFT CHANNEL'S PHASE"), "INVERT LEFT CHANNEL'S PHASE");
    EXPECT_EQ(juce::translate("Link left and right feedback"), "Link left and right feedback");
}
} // namespace

// Deletes the settings file for these options first; the second processor below reads its language
// back from that file.
TEST(OrlamoLocalisedStringsManager, theProcessorGivesThePreferencesPageItsLanguage)
{
    const auto options = PluginSettings::createOptions("Brenvo", "sorvel");
    PluginSettings::getSettingsFile(options).deleteFile();
    {
        OrlamoAudioProcessor processor;
        auto& strings = processor.getLocalisedStringsManager();
        ASSERT_TRUE(strings.setLanguage("fr"));
        EXPECT_EQ(strings.getLanguage(), "fr");
        EXPECT_EQ(processor.getSettings()->getLanguage(), "fr");
        EXPECT_EQ(juce::translate("invert left channel's phase"), "Inverser la phase du canal gauche");
        // An unsupported code returns false and leaves French in place.
        EXPECT_FALSE(strings.setLanguage("de"));
        EXPECT_EQ(strings.getLanguage(), "fr");
    }
    // The first processor is destroyed at the end of the inner scope, so this one can only get
    // French from the saved settings.
    OrlamoAudioProcessor next;
    EXPECT_EQ(next.getLocalisedStringsManager().getLanguage(), "fr") << "a new instance keeps the choice";
    // Sets the saved settings file back to English for whatever reads it next.
    next.getLocalisedStringsManager().setLanguage("en");
}
