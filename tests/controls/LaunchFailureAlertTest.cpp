#include "framework/controls/LaunchFailureAlert.h"
#include "framework/lookandfeel/ContrastRatio.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/services/Launcher.h"
#include "tests/support/PngOutput.h"
#include "tests/support/ShownAlerts.h"
#include "tests/support/StandardOutputCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>

#include <cmath>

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
        EXPECT_TRUE(shownLaunchFailureAlerts().empty()) << "nothing to tell";
    }
    const ScriptedLauncher fails(false);
    EXPECT_FALSE(LaunchFailureAlert::open(address, &link));
    auto alerts = shownLaunchFailureAlerts();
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
    EXPECT_TRUE(pumpUntil([] { return shownLaunchFailureAlerts().empty(); }));

    // A file that cannot be shown gives its path; the alert goes with the window it was shown for.
    const auto file = testHome().getChildFile("bank/Lead.bvpreset");
    EXPECT_FALSE(LaunchFailureAlert::reveal(file, &link));
    alerts = shownLaunchFailureAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->getTargetField().getText(), file.getFullPathName());
    window->removeChildComponent(&link);
    window.reset();
    EXPECT_TRUE(shownLaunchFailureAlerts().empty());
    // The modal manager lets go of it without calling into it.
    EXPECT_TRUE(runMessagesPostedSoFar());
    EXPECT_EQ(ScopedXErrorHandler::errors().load(), errorsBefore);
}

// A click beside a modal window is refused by JUCE with the look-and-feel's alert, which on Linux
// writes a bell to the standard output: in a plug-in that is the host's, so the product's alert is
// silent (the window is brought to the front, as JUCE does).
TEST(LaunchFailureAlert, AClickBesideItWritesNothingToTheHostsStandardOutput)
{
    const ScopedXErrorHandler xErrors;
    QuorinLookAndFeel lookAndFeel;
    QuorinLookAndFeel::makeDefault(&lookAndFeel);
    juce::Component window, link;
    window.addAndMakeVisible(link);
    const ScriptedLauncher fails(false);
    EXPECT_FALSE(LaunchFailureAlert::open("https://example.org", &link));
    auto alerts = shownLaunchFailureAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    StandardOutputCapture output;
    ASSERT_TRUE(output.isCapturing());
    alerts[0]->inputAttemptWhenModal();
    EXPECT_EQ(output.take(), "");
    alerts[0]->exitModalState(0);
    EXPECT_TRUE(pumpUntil([] { return shownLaunchFailureAlerts().empty(); }));
    QuorinLookAndFeel::makeDefault(nullptr);
}

// A path from the disk need not be UTF-8: the field shows its whole characters only, never what a
// walk over a broken sequence would read past it.
TEST(LaunchFailureAlert, APathThatIsNotUtf8ShowsOnlyItsWholeCharacters)
{
    const ScopedXErrorHandler xErrors;
    auto window = std::make_unique<juce::Component>();
    juce::Component link;
    window->addAndMakeVisible(link);
    const ScriptedLauncher fails(false);
    const auto folder = testHome().getChildFile("bank").getFullPathName().toStdString();
    for (const char* broken : {"\xff", "\xe3\x83", "\x80"})
    {
        const auto bytes = folder + "/Caf" + broken + "e.bvpreset";
        SCOPED_TRACE(bytes);
        const juce::File file(juce::String(juce::CharPointer_UTF8(bytes.data()),
                                           juce::CharPointer_UTF8(bytes.data() + bytes.size())));
        EXPECT_FALSE(LaunchFailureAlert::reveal(file, &link));
        const auto alerts = shownLaunchFailureAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(std::string(alerts[0]->getTargetField().getText().toRawUTF8()), folder + "/Cafe.bvpreset");
        alerts[0]->exitModalState(0);
        EXPECT_TRUE(pumpUntil([] { return shownLaunchFailureAlerts().empty(); }));
    }
    window->removeChildComponent(&link);
}

TEST(LaunchFailureAlert, ItsOkButtonReadsAsPlainlyAsTheMessageInTheEditorsStyle)
{
    // The style an editor makes the default while it lives: alerts take it.
    QuorinLookAndFeel style;
    QuorinLookAndFeel::makeDefault(&style);
    const ScopedXErrorHandler xErrors;
    auto window = std::make_unique<juce::Component>();
    juce::Component link;
    window->addAndMakeVisible(link);
    const ScriptedLauncher fails(false);
    EXPECT_FALSE(LaunchFailureAlert::reveal(testHome().getChildFile("bank/Lead.bvpreset"), &link));
    auto alerts = shownLaunchFailureAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    auto& alert = *alerts[0];
    juce::TextButton* ok = nullptr;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            ok = button;
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getButtonText(), TRANS("OK"));
    const auto image = alert.createComponentSnapshot(alert.getLocalBounds());
    EXPECT_TRUE(writePng(image, "launch-failure-alert-style"));

    // The colours reach 4.5:1, and the letters' strokes stand out from the face by 3:1 at least.
    const auto face = ok->findColour(juce::TextButton::buttonColourId);
    const auto text = ok->findColour(juce::TextButton::textColourOffId);
    EXPECT_GE(quorin::contrast::ratio(text, face), 4.5);
    const auto area = ok->getBoundsInParent().reduced(3);
    const auto facePixel = image.getPixelAt(area.getX() + 1, area.getCentreY());
    int ink = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ink += quorin::contrast::ratio(image.getPixelAt(x, y), facePixel) >= 3.0 ? 1 : 0;
    EXPECT_GT(ink, 15) << "the OK is drawn in a readable colour";

    alert.exitModalState(0);
    EXPECT_TRUE(pumpUntil([] { return shownLaunchFailureAlerts().empty(); }));
    window.reset();
    QuorinLookAndFeel::makeDefault(nullptr);
}
} // namespace quorin::test
