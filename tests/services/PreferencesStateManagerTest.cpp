/*
 * Tests PreferencesStateManager, which stores string values under a section name and saves them as
 * attributes of an upper-cased child element inside a parent XML element. readFromParent restores
 * only the keys the manager reads, reports whether the section was found, and notifies listeners.
 * The tests check round trips, case-insensitive keys, defaults for absent keys, and that missing
 * sections, absent keys, over-long values and floods of unknown attributes leave earlier values in
 * place.
 */
#include "framework/services/PreferencesStateManager.h"

#include <gtest/gtest.h>

namespace
{
using quorin::PreferencesStateManager;

// Counts stateChanged callbacks, so a test can tell whether a read or a setValue notified.
struct CountingListener : quorin::PresetStateManager::Listener
{
    void stateChanged(quorin::PresetStateManager*) override { ++calls; }
    int calls = 0;
};

TEST(PreferencesStateManager, roundTripsThroughItsStateSection)
{
    PreferencesStateManager written("instancePrefs");
    written.setValue(PreferencesStateManager::Keys::theme, "0");
    written.setValue("other", "a b");
    juce::XmlElement state("sorvel");
    written.writeToParent(state);
    // The section name "instancePrefs" is written as element INSTANCEPREFS, with attributes in the
    // order they were set.
    EXPECT_EQ(state.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<sorvel><INSTANCEPREFS theme=\"0\" other=\"a b\"/></sorvel>");

    PreferencesStateManager read("instancePrefs");
    CountingListener listener;
    auto registration = read.addListener(&listener);
    ASSERT_TRUE(read.readFromParent(state));
    EXPECT_EQ(read.getValue("theme", "1"), "0");
    EXPECT_EQ(read.getValue("other"), "") << "a key the system does not read is not restored";
    EXPECT_EQ(listener.calls, 1);
}

TEST(PreferencesStateManager, keysIgnoreCaseAndAbsentKeysGiveTheDefault)
{
    PreferencesStateManager prefs("instancePrefs");
    EXPECT_EQ(prefs.getValue("theme", "1"), "1");

    // Both the element name and the attribute name differ in case from what writeToParent
    // produces, yet the read still finds them.
    auto state = juce::parseXML("<sorvel><instancePrefs Theme=\"0\"/></sorvel>");
    ASSERT_TRUE(prefs.readFromParent(*state));
    EXPECT_EQ(prefs.getValue("theme", "1"), "0");

    // "THEME" replaces the existing "theme" entry rather than adding a second one.
    prefs.setValue("THEME", "1");
    juce::XmlElement written("sorvel");
    prefs.writeToParent(written);
    EXPECT_EQ(written.getChildByName("INSTANCEPREFS")->getNumAttributes(), 1) << "one pair per key";
}

TEST(PreferencesStateManager, aStateWithoutTheSectionOrWithoutAKeyKeepsTheValues)
{
    PreferencesStateManager prefs("instancePrefs");
    prefs.setValue("theme", "0");
    prefs.setValue("other", "x");

    CountingListener listener;
    auto registration = prefs.addListener(&listener);
    // With no section, the read returns false, sends no notification and changes nothing.
    EXPECT_FALSE(prefs.readFromParent(juce::XmlElement("sorvel")));
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(prefs.getValue("theme"), "0");

    ASSERT_TRUE(prefs.readFromParent(*juce::parseXML("<sorvel><INSTANCEPREFS other=\"y\"/></sorvel>")));
    EXPECT_EQ(prefs.getValue("theme"), "0");
    EXPECT_EQ(prefs.getValue("other"), "x");

    prefs.setValue("theme", "1");
    // One notification comes from the successful read and one from setValue; the failed read adds
    // none.
    EXPECT_EQ(listener.calls, 2) << "a read and a change";
}
TEST(PreferencesStateManager, aDamagedSectionLeavesNothingInLaterSaves)
{
    PreferencesStateManager prefs("instancePrefs");
    prefs.setValue("theme", "1");

    juce::XmlElement state("sorvel");
    auto* section = state.createNewChildElement("INSTANCEPREFS");
    for (int i = 0; i < 100; ++i)
        section->setAttribute("junk" + juce::String(i), juce::String::repeatedString("x", 1000));
    const auto longest = juce::String::repeatedString("0", PreferencesStateManager::maxRestoredValueLength);
    ASSERT_TRUE(prefs.readFromParent(state));
    EXPECT_EQ(prefs.getValue("theme"), "1");

    // A value one character longer than maxRestoredValueLength is rejected, while exactly that
    // length is accepted.
    section->setAttribute("THEME", longest + "0");
    prefs.readFromParent(state);
    EXPECT_EQ(prefs.getValue("theme"), "1") << "a value longer than any preference is dropped";
    section->setAttribute("THEME", longest);
    prefs.readFromParent(state);
    EXPECT_EQ(prefs.getValue("theme"), longest);

    juce::XmlElement saved("sorvel");
    prefs.writeToParent(saved);
    EXPECT_EQ(saved.getChildByName("INSTANCEPREFS")->getNumAttributes(), 1);
    EXPECT_TRUE(saved.getChildByName("INSTANCEPREFS")->hasAttribute("theme"))
        << "written under its own spelling";
}

TEST(PreferencesStateManager, aSectionOfThousandsOfUnknownKeysIsReadOnlyAsFarAsOursGo)
{
    PreferencesStateManager prefs("instancePrefs");
    juce::XmlElement state("sorvel");
    auto* section = state.createNewChildElement("INSTANCEPREFS");
    section->setAttribute("theme", "1");
    for (int i = 0; i < 20000; ++i)
        section->setAttribute("key" + juce::String(i), "x");
    // "Theme" is added as a separate attribute after 20000 others, so only the earlier "theme"
    // value of "1" is read.
    section->setAttribute("Theme", "0");

    ASSERT_TRUE(prefs.readFromParent(state));
    EXPECT_EQ(prefs.getValue("theme"), "1") << "a key after the first attributes is not looked at";
}
} // namespace
