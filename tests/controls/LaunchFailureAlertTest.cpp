#include "framework/controls/LaunchFailureAlert.h"
#include "framework/services/Launcher.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>

namespace quorin::test
{
namespace
{
/** Every launch fails or succeeds, as the test says, while it lives. */
struct ScriptedLauncher
{
    explicit ScriptedLauncher(bool succeed)
    {
        Launcher::setLaunchFunction([succeed](const juce::String&, const juce::StringArray&)
                                    { return succeed; });
    }
    ~ScriptedLauncher() { Launcher::setLaunchFunction({}); }
};

std::vector<LaunchFailureAlert*> shownAlerts()
{
    std::vector<LaunchFailureAlert*> alerts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<LaunchFailureAlert*>(desktop.getComponent(i)))
            alerts.push_back(alert);
    return alerts;
}
} // namespace

TEST(LaunchFailureAlert, AFailedLaunchShowsTheAddressToCopyUntilDismissedOrItsWindowCloses)
{
    const ScopedXErrorHandler xErrors;
    const int errorsBefore = ScopedXErrorHandler::errors().load();
    auto window = std::make_unique<juce::Component>();
    juce::Component link;
    window->addAndMakeVisible(link);
    const juce::String address("https://example.org/download?v=1&os=linux");
    {
        const ScriptedLauncher works(true);
        EXPECT_TRUE(LaunchFailureAlert::open(address, &link));
        EXPECT_TRUE(shownAlerts().empty()) << "nothing to tell";
    }
    const ScriptedLauncher fails(false);
    EXPECT_FALSE(LaunchFailureAlert::open(address, &link));
    auto alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0]->isCurrentlyModal());
    EXPECT_EQ(alerts[0]->getTargetField().getText(), address);
    const auto* field = &alerts[0]->getTargetField();
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->getHighlightedText(), address) << "selected, ready to copy";
    EXPECT_TRUE(alerts[0]->getLocalBounds().contains(field->getBoundsInParent()));
    EXPECT_LT(field->getFont().getStringWidth(address), field->getWidth()) << "shown whole";
    EXPECT_TRUE(
        writePng(alerts[0]->createComponentSnapshot(alerts[0]->getLocalBounds()), "launch-failure-alert"));

    // OK dismisses it.
    alerts[0]->exitModalState(0);
    EXPECT_TRUE(pumpUntil([] { return shownAlerts().empty(); }));

    // A file that cannot be shown gives its path; the alert goes with the window it was shown for.
    const auto file = testHome().getChildFile("bank/Lead.bvpreset");
    EXPECT_FALSE(LaunchFailureAlert::reveal(file, &link));
    alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->getTargetField().getText(), file.getFullPathName());
    window->removeChildComponent(&link);
    window.reset();
    EXPECT_TRUE(shownAlerts().empty());
    pumpMessages(20); // the modal manager lets go of it without calling into it
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), errorsBefore);
}
} // namespace quorin::test
