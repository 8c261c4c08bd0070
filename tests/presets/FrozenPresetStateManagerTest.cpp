/*
 * Tests for the frozen-parameter manager, run over the preset fixture's processor. They check that
 * frozen parameters keep their values through preset loads and applied states, and that a restored
 * block takes its values before its flags. They also check that listeners hear each real flag
 * change once and in a fixed order, that the written section covers every parameter, and that
 * default flags are stored in the settings and restored from them. The fixture owns the manager
 * and also listens to it, logging each change into `changes`.
 */
#include "framework/presets/FrozenPresetStateManager.h"
#include "tests/support/PresetTestSupport.h"

using namespace quorin::test;

namespace
{
class FrozenParameters : public PresetFixture, public quorin::FrozenPresetStateManager::Listener
{
protected:
    void frozenStatesChanged(quorin::FrozenPresetStateManager* manager, const juce::String& id,
                             bool isFrozen) override
    {
        EXPECT_EQ(manager, &frozen);
        // Logs "gain=1" when a flag is set and "gain=0" when one is cleared; the notification test
        // compares this log entry by entry.
        changes.add(id + (isFrozen ? "=1" : "=0"));
    }

    juce::String sectionText()
    {
        // The manager writes into a throwaway root, and only its first child is returned, on one
        // line with no header.
        juce::XmlElement root("state");
        frozen.writeToParent(root);
        return root.getFirstChildElement()->toString(
            juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    quorin::FrozenPresetStateManager frozen{&processor.getParamSet(), &processor, "frozenParams"};
    juce::StringArray changes;
};
} // namespace

TEST_F(FrozenParameters, KeepTheirValuesThroughPresetLoadsAndAppliedStates)
{
    auto& presets = makeManager();
    processor.set("gain", 5.0);
    frozen.setFrozen("gain", true);
    EXPECT_TRUE(processor.getParam("gain")->frozen);

    // Gain is frozen at 5.0, so the preset's gain of 1.0 is skipped while its mix of 30.0 is
    // taken.
    presets.loadPresetFile(writePreset(user.getChildFile("P.bvpreset"), {{"gain", 1.0}, {"mix", 30.0}}),
                           nullptr);
    EXPECT_EQ(processor.value("gain"), 5.0);
    EXPECT_EQ(processor.value("mix"), 30.0);

    const auto state = juce::parseXML("<state><PARAMS gain=\"9.0\" mix=\"70.0\"/></state>");
    EXPECT_TRUE(presets.applyState(*state, {}));
    EXPECT_EQ(processor.value("gain"), 5.0);
    EXPECT_EQ(processor.value("mix"), 70.0);
}

TEST_F(FrozenParameters, RestoredStateLoadsItsValuesThenItsFlags)
{
    auto& presets = makeManager();
    frozen.setFrozen("gain", true);
    frozen.setFrozen("mix", true);
    const auto state =
        juce::parseXML("<sorvel><FROZENPARAMS gain=\"1\"/><PARAMS gain=\"9.0\" mix=\"70.0\"/></sorvel>");

    // The order in which the processor restores its state block.
    frozen.unfreezeAll();
    // Both flags were cleared first, so the PARAMS values reach gain and mix alike; readFromParent
    // then freezes gain from the section.
    presets.applyState(*state, {});
    frozen.readFromParent(*state);

    EXPECT_EQ(processor.value("gain"), 9.0);
    EXPECT_EQ(processor.value("mix"), 70.0);
    EXPECT_TRUE(frozen.isFrozen("gain"));
    EXPECT_FALSE(frozen.isFrozen("mix")); // absent from the section: as unfreezeAll left it
}

TEST_F(FrozenParameters, TellListenersOncePerChangedFlag)
{
    auto registration = frozen.addListener(this);
    frozen.setFrozen("gain", true);
    // Setting a flag to the value it already has, or clearing one never set, changes nothing and
    // is not logged.
    frozen.setFrozen("gain", true);
    frozen.setFrozen("mode", false);
    // An empty set leaves every flag as it was. The next set clears gain and freezes mix, and
    // unfreezeAll then clears mix, which gives the four expected entries.
    frozen.setFrozenStates(juce::StringPairArray());
    juce::StringPairArray states;
    states.set("gain", "0");
    states.set("mix", "1");
    frozen.setFrozenStates(states);
    frozen.unfreezeAll();
    // Dropping the registration removes the fixture as a listener; it registers again below for
    // the ordering check.
    registration.reset();

    EXPECT_EQ(changes, juce::StringArray("gain=1", "gain=0", "mix=1", "mix=0"));
    EXPECT_FALSE(processor.getParam("mix")->frozen);

    // Frozen listeners hear of a change last registered first, and before the state listeners.
    struct Late : quorin::FrozenPresetStateManager::Listener
    {
        juce::StringArray& log;
        explicit Late(juce::StringArray& l) : log(l) {}
        void frozenStatesChanged(quorin::FrozenPresetStateManager*, const juce::String& id, bool) override
        {
            log.add("late " + id);
        }
    } late(changes);
    struct State : quorin::PresetStateManager::Listener
    {
        juce::StringArray& log;
        explicit State(juce::StringArray& l) : log(l) {}
        void stateChanged(quorin::PresetStateManager*) override { log.add("state"); }
    } state(changes);
    auto selfRegistration = frozen.addListener(this);
    auto lateRegistration = frozen.addListener(&late);
    auto stateRegistration = frozen.addListener(&state);
    changes.clear();
    frozen.setFrozen("mode", true);
    // The fixture was registered before `late` yet hears after it, and the state listener hears
    // last.
    EXPECT_EQ(changes, juce::StringArray("late mode", "mode=1", "state"));
}

TEST_F(FrozenParameters, SectionHoldsEveryParameterInOrder)
{
    frozen.setFrozen("mix", true);
    frozen.setFrozen("unknown", true); // kept, but no parameter of that name is written
    // Every parameter of the set is written as 0 or 1, not only the frozen ones.
    EXPECT_EQ(sectionText(), "<FROZENPARAMS gain=\"0\" mix=\"1\" mode=\"0\"/>");
}

TEST_F(FrozenParameters, DefaultFlagsAreStoredInTheSettingsAndRestored)
{
    frozen.setFrozen("gain", true);
    frozen.storeDefaultFrozenStates(*settings);
    // The stored attributes run mode, mix, gain, unlike the section's order.
    EXPECT_EQ(settings->getValue("frozen", {}), "<FROZEN><STATES mode=\"0\" mix=\"0\" gain=\"1\"/></FROZEN>");

    quorin::FrozenPresetStateManager next(&processor.getParamSet(), &processor, "frozenParams");
    next.setFrozen("mix", true);
    // Restoring replaces every flag: gain comes back frozen, and mix, frozen only on this manager,
    // is cleared.
    next.restoreDefaultFrozenStates(*settings);
    EXPECT_TRUE(next.isFrozen("gain"));
    EXPECT_FALSE(next.isFrozen("mix"));

    // Without stored defaults everything is unfrozen.
    settings->getProperties().removeValue("frozen");
    next.restoreDefaultFrozenStates(*settings);
    EXPECT_FALSE(next.isFrozen("gain"));
}

// The freezer's "Save As Default" and the set-up reach the defaults through the settings holder.
TEST(FrozenDefaultsOfTheProcessor, SettingsFormsWithoutArgumentsCoverItsParameters)
{
    PresetTestProcessor processor;
    auto& settings = *processor.getSettings();
    // Clears the stored flags when the test ends, so that later tests in the process start without
    // them.
    const juce::ScopeGuard forgetDefaults{[&settings] { forgetDefaultFrozenFlags(settings); }};
    settings.getProperties().removeValue("frozen");
    settings.storeFrozenStates();
    EXPECT_FALSE(settings.getProperties().containsKey("frozen")) << "no flags before the set-up";
    EXPECT_EQ(settings.getFrozenStates().size(), 0);

    processor.setUpPresetManagers();
    auto& frozen = *processor.getFrozenStateManager();
    frozen.setFrozen("mix", true);
    settings.storeFrozenStates();
    EXPECT_EQ(settings.getValue("frozen", {}), "<FROZEN><STATES mode=\"0\" mix=\"1\" gain=\"0\"/></FROZEN>");

    const auto states = settings.getFrozenStates();
    // Called without ids, getFrozenStates covers the same ids the manager reports.
    EXPECT_EQ(states, settings.getFrozenStates(frozen.getParameterIds()));
    EXPECT_EQ(states.getAllKeys(), juce::StringArray({"gain", "mix", "mode"}));
    // "MIX" finds "mix" because StringPairArray lookups ignore case by default.
    EXPECT_EQ(states["MIX"], "1");

    frozen.unfreezeAll();
    // After unfreezeAll, the processor's restore brings mix back frozen from the stored settings.
    processor.restoreDefaultFrozenStates();
    EXPECT_TRUE(frozen.isFrozen("mix"));
    EXPECT_FALSE(frozen.isFrozen("gain"));
}
