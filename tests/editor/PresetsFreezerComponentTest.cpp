/*
 * Tests PresetsFreezerComponent, which lists freezable parameters as list rows, a selected row
 * meaning the parameter is frozen in the FrozenPresetStateManager. Selections and flags follow
 * each other both ways, and building the list fires no listener. The Clear all, Save default and
 * Recall default buttons act through hand-overs, so tests run runHandOversSoFar before checking.
 * The saved default is kept in the settings as a FROZEN element with a STATES child and is read
 * back by a new processor. A close button appears only inside a NonModalTopWindow, and the last
 * test writes light and dark PNGs at two sizes.
 */
#include "framework/editor/PresetsFreezerComponent.h"
#include "framework/controls/NonModalTopWindow.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/services/PluginSettings.h"
#include "hosts/MessageLoop.h"
#include "tests/support/HandOvers.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/StateCounter.h"
#include "tests/support/WidgetTestProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
struct FreezerProcessor : test::WidgetTestProcessor
{
    FreezerProcessor()
    {
        // Making tap not freezable keeps it out of the list, which is why a flag set on tap later
        // has no row.
        tap->freezable = false;
        setUpPresetManagers();
    }
};

struct FreezerTest : ::testing::Test
{
    // The destructor body runs before the processor member is destroyed, so the saved default
    // flags are cleared while the processor still exists, and no test leaks them into the next.
    ~FreezerTest() override { test::forgetDefaultFrozenFlags(*processor->getSettings()); }

    // Entry i is whether row i is selected, with rows in getParameterIds order.
    juce::Array<bool> rowStates(PresetsFreezerComponent& freezer)
    {
        juce::Array<bool> states;
        auto& list = freezer.getParametersList().getListBox();
        for (int row = 0; row < freezer.getParameterIds().size(); ++row)
            states.add(list.isRowSelected(row));
        return states;
    }

    std::unique_ptr<FreezerProcessor> processor = std::make_unique<FreezerProcessor>();
};

TEST_F(FreezerTest, ListsFreezableParametersWithTheirFrozenFlags)
{
    processor->getFrozenStateManager()->setFrozen("gain", true);
    PresetsFreezerComponent freezer(*processor);

    // Row 1 is gain, shown by its name "Gain".
    const juce::StringArray expectedIds{"timeLeft", "gain", "pan", "mode", "sync", "invert", "fixed"};
    EXPECT_EQ(freezer.getParameterIds(), expectedIds);
    EXPECT_EQ(freezer.getParametersList().getItems()[1], "Gain");
    EXPECT_EQ(rowStates(freezer), juce::Array<bool>({false, true, false, false, false, false, false}));
    EXPECT_FALSE(freezer.getCloseButton().isVisible());
}

TEST_F(FreezerTest, BuildingTheListChangesNoFlag)
{
    struct Recorder : FrozenPresetStateManager::Listener
    {
        void frozenStatesChanged(FrozenPresetStateManager*, const juce::String& id, bool frozen) override
        {
            changes.add(id + (frozen ? " on" : " off"));
        }
        juce::StringArray changes;
    } recorder;
    test::StateCounter states;
    auto& manager = *processor->getFrozenStateManager();
    for (const char* id : {"timeLeft", "pan", "invert"})
        manager.setFrozen(id, true);
    auto recorderRegistration = manager.addListener(&recorder);
    auto statesRegistration = manager.addListener(&states);

    // The three flags set earlier show as rows 0, 2 and 5 without any listener being called.
    PresetsFreezerComponent freezer(*processor);
    EXPECT_EQ(recorder.changes, juce::StringArray());
    EXPECT_EQ(states.count, 0);
    EXPECT_EQ(rowStates(freezer), juce::Array<bool>({true, false, true, false, false, true, false}));

    // A flag changed elsewhere moves its row and changes nothing else.
    manager.setFrozen("mode", true);
    EXPECT_EQ(recorder.changes, juce::StringArray("mode on"));
    EXPECT_EQ(rowStates(freezer), juce::Array<bool>({true, false, true, true, false, true, false}));
}

TEST_F(FreezerTest, RowsAndFlagsFollowEachOther)
{
    PresetsFreezerComponent freezer(*processor);
    auto& frozen = *processor->getFrozenStateManager();

    // Row 2 is pan; selecting it sets the manager's flag and the parameter's own frozen field, and
    // nothing else.
    freezer.getParametersList().selectRow(2);
    EXPECT_TRUE(frozen.isFrozen("pan"));
    EXPECT_TRUE(processor->pan->frozen);
    EXPECT_FALSE(frozen.isFrozen("gain"));

    frozen.setFrozen("mode", true);
    frozen.setFrozen("tap", true); // not listed: ignored
    EXPECT_EQ(rowStates(freezer), juce::Array<bool>({false, false, true, true, false, false, false}));

    freezer.getClearAllButton().triggerClick();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_EQ(rowStates(freezer), juce::Array<bool>({false, false, false, false, false, false, false}));
    EXPECT_FALSE(frozen.isFrozen("pan"));
}

TEST_F(FreezerTest, SaveAsDefaultWritesEveryFlagAndANewInstanceReadsThemBack)
{
    {
        PresetsFreezerComponent freezer(*processor);
        freezer.getParametersList().selectRow(0);
        // Rows 0 and 5 are timeLeft and invert.
        freezer.getParametersList().selectRow(5);
        freezer.getSaveDefaultButton().triggerClick();
        EXPECT_TRUE(quorin::test::runHandOversSoFar());

        const auto xml = processor->getSettings()->getXmlValue("frozen");
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getTagName(), "FROZEN");
        ASSERT_EQ(xml->getNumChildElements(), 1);
        const auto* states = xml->getChildElement(0);
        EXPECT_EQ(states->getTagName(), "STATES");
        auto& set = processor->getParamSet();
        // STATES holds one attribute per parameter in the set, tap included, with "1" for frozen
        // and "0" otherwise.
        ASSERT_EQ(states->getNumAttributes(), set.size());
        for (int i = 0; i < set.size(); ++i)
        {
            const auto& id = set.getParamAt(i)->id;
            SCOPED_TRACE(id);
            EXPECT_EQ(states->getStringAttribute(id), (id == "timeLeft" || id == "invert") ? "1" : "0");
        }

        // Clear all, then Recall Default ticks the saved rows again.
        freezer.getClearAllButton().triggerClick();
        freezer.getRecallDefaultButton().triggerClick();
        EXPECT_TRUE(quorin::test::runHandOversSoFar());
        EXPECT_EQ(rowStates(freezer), juce::Array<bool>({true, false, false, false, false, true, false}));
    }
    // The settings are saved and the processor destroyed, so the new processor must read the
    // default back; the fixture destructor then clears it through the new processor.
    processor->getSettings()->save();
    processor.reset();

    processor = std::make_unique<FreezerProcessor>();
    PresetsFreezerComponent freezer(*processor);
    EXPECT_EQ(rowStates(freezer), juce::Array<bool>({true, false, false, false, false, true, false}));
}

TEST_F(FreezerTest, RecallWithoutADefaultUnfreezesEverything)
{
    // With no "frozen" entry there is no default, so recalling unfreezes every row.
    processor->getSettings()->getProperties().removeValue("frozen");
    PresetsFreezerComponent freezer(*processor);
    freezer.getParametersList().selectRow(3);
    freezer.getRecallDefaultButton().triggerClick();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_FALSE(processor->getFrozenStateManager()->isFrozen("mode"));
    EXPECT_EQ(rowStates(freezer).indexOf(true), -1);
}

TEST_F(FreezerTest, ShowsCloseInsideAWindowAndWritesPngs)
{
    QuorinLookAndFeel lookAndFeel;
    processor->getFrozenStateManager()->setFrozen("pan", true);
    // Each round sets the look and feel's colours for a dark or light ground and builds a new
    // freezer and window at 300 or 700 pixels square.
    for (const bool dark : {true, false})
        for (const int size : {300, 700})
        {
            const auto ground = dark ? juce::Colour(0xff1e2024) : juce::Colour(0xffeceff3);
            const auto text = dark ? juce::Colour(0xffe4e6ea) : juce::Colour(0xff202328);
            for (auto [id, colour] : std::initializer_list<std::pair<int, juce::Colour>>{
                     {juce::ResizableWindow::backgroundColourId, ground},
                     {ColourIds::presetInfoBackgroundColourId, ground.contrasting(0.08f)},
                     {ColourIds::buttonsListBoxBackgroundColourId, ground.contrasting(0.08f)},
                     {juce::ListBox::backgroundColourId, ground.contrasting(0.08f)},
                     {juce::Label::textColourId, text},
                     {juce::ToggleButton::textColourId, text},
                     {juce::TextButton::textColourOffId, text},
                     {juce::TextButton::buttonColourId, ground.contrasting(0.15f)}})
                lookAndFeel.setColour(id, colour);

            PresetsFreezerComponent freezer(*processor);
            NonModalTopWindow window("Freeze Parameters", ground, &freezer, nullptr, false, nullptr);
            window.setLookAndFeel(&lookAndFeel);
            window.setSize(size, size);
            // The close button shows only inside a window; standalone it stays hidden.
            EXPECT_TRUE(freezer.getCloseButton().isVisible());
            EXPECT_FALSE(
                freezer.getCloseButton().getBounds().intersects(freezer.getParametersList().getBounds()));
            const auto image = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
            ASSERT_TRUE(test::writePng(image, juce::String("freezer-") + (dark ? "dark-" : "light-") +
                                                  juce::String(size)));
            // The window's ground fills its margins, and the list and the close button draw on it.
            const int area = image.getWidth() * image.getHeight();
            // At least a twentieth of the image must be the window's ground.
            EXPECT_GT(area - test::pixelsOtherThan(image, ground), area / 20);
            const auto list = window.getLocalArea(&freezer, freezer.getParametersList().getBounds());
            // More than half of the list's area must differ from the window ground.
            EXPECT_GT(test::pixelsOtherThan(image, ground, list), list.getWidth() * list.getHeight() / 2)
                << "the list has a ground of its own";
            const auto close = window.getLocalArea(&freezer, freezer.getCloseButton().getBounds());
            EXPECT_GT(test::pixelsOtherThan(image, ground, close), 0) << "the close button is drawn";
            window.showWindow(true);
            freezer.getCloseButton().triggerClick();
            EXPECT_TRUE(quorin::test::runHandOversSoFar());
            EXPECT_FALSE(window.isShown());
            // The content and look and feel are detached before the window, declared after the
            // freezer, is destroyed.
            window.clearContentComponent();
            window.setLookAndFeel(nullptr);
        }
}
} // namespace
