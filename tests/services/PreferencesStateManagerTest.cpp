#include "framework/services/PreferencesStateManager.h"

#include <gtest/gtest.h>

namespace
{
using quorin::PreferencesStateManager;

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
    EXPECT_EQ(state.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<sorvel><INSTANCEPREFS theme=\"0\" other=\"a b\"/></sorvel>");

    PreferencesStateManager read("instancePrefs");
    CountingListener listener;
    read.addListener(&listener);
    ASSERT_TRUE(read.readFromParent(state));
    EXPECT_EQ(read.getValue("theme", "1"), "0");
    EXPECT_EQ(read.getValue("other"), "a b");
    EXPECT_EQ(listener.calls, 1);
    read.removeListener(&listener);
}

TEST(PreferencesStateManager, keysIgnoreCaseAndAbsentKeysGiveTheDefault)
{
    PreferencesStateManager prefs("instancePrefs");
    EXPECT_EQ(prefs.getValue("theme", "1"), "1");

    auto state = juce::parseXML("<sorvel><instancePrefs Theme=\"0\"/></sorvel>");
    ASSERT_TRUE(prefs.readFromParent(*state));
    EXPECT_EQ(prefs.getValue("theme", "1"), "0");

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
    prefs.addListener(&listener);
    EXPECT_FALSE(prefs.readFromParent(juce::XmlElement("sorvel")));
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(prefs.getValue("theme"), "0");

    ASSERT_TRUE(prefs.readFromParent(*juce::parseXML("<sorvel><INSTANCEPREFS other=\"y\"/></sorvel>")));
    EXPECT_EQ(prefs.getValue("theme"), "0");
    EXPECT_EQ(prefs.getValue("other"), "y");

    prefs.setValue("theme", "1");
    EXPECT_EQ(listener.calls, 2) << "a read and a change";
    prefs.removeListener(&listener);
}
} // namespace
