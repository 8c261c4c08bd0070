/*
 * Checks the about box: its name and version text for each plug-in format, where its labels sit
 * when it covers the editor, how clicks hide it and open the site, and how it takes the host name
 * from an address. The fixture swaps the launcher's function for one that records each request as
 * a string, so the tests can see whether a click asked to open anything.
 */
#include "product/editor/AboutComponent.h"
#include "framework/services/Launcher.h"
#include "tests/product/editor/OrlamoEditorTestSupport.h"
#include "tests/support/SyntheticMouse.h"

namespace orlamo::test
{
namespace
{
using Rect = juce::Rectangle<int>;

class AboutComponentTest : public OrlamoEditorFixture
{
protected:
    void SetUp() override
    {
        OrlamoEditorFixture::SetUp();
        // Each launch request becomes one entry in launched, "program arg1 arg2", and reports
        // success, so a test can compare the whole list at once.
        quorin::Launcher::setLaunchFunction(
            [this](const juce::String& program, const juce::StringArray& args)
            {
                launched.add(program + " " + args.joinIntoString(" "));
                return true;
            });
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it is cleared before the fixture goes; otherwise
        // a later launch would call into a destroyed object.
        quorin::Launcher::setLaunchFunction({});
        OrlamoEditorFixture::TearDown();
    }

    juce::StringArray launched;
};

TEST_F(AboutComponentTest, versionLineNamesTheRunningFormat)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        const char* line;
    };
    // The same processor class is made once per wrapper type, so only the format name at the end
    // of the version line differs between the cases.
    for (const auto& c : {Case{juce::AudioProcessor::wrapperType_VST3, "v1.5.0 - VST3"},
                          Case{juce::AudioProcessor::wrapperType_AAX, "v1.5.0 - AAX"}})
    {
        SCOPED_TRACE(c.line);
        auto made = makeProcessor(c.wrapper);
        bv::Sorvel::AboutComponent about(*made);
        EXPECT_EQ(about.getVersionLabel().getText(), c.line);
        EXPECT_EQ(about.getNameLabel().getText(), "Sorvel");
    }
}

TEST_F(AboutComponentTest, coversTheEditorAtItsDefaultSize)
{
    processor = makeProcessor(juce::AudioProcessor::wrapperType_VST3);
    auto& e = openEditor();
    auto& about = e.getAboutBox();
    ASSERT_EQ(about.getBounds(), Rect(0, 0, 900, 450));
    EXPECT_EQ(about.getVersionLabel().getText(), "v1.5.0 - VST3");
    // The name and version labels span 13 to 887, a margin of 13 on each side of the 900 px width.
    // The maker label ends at 416 + 21 = 437, which is also 13 above the bottom at 450.
    EXPECT_EQ(about.getNameLabel().getBounds(), Rect(13, 84, 874, 126));
    EXPECT_EQ(about.getVersionLabel().getBounds(), Rect(13, 196, 874, 33));
    EXPECT_EQ(about.getLinkLabel().getY(), 257);
    EXPECT_EQ(about.getLinkLabel().getHeight(), 33);
    // The link's width is not fixed here, only that its centre lies within 1 px of 900 / 2.
    EXPECT_NEAR(about.getLinkLabel().getBounds().getCentreX(), 450, 1);
    EXPECT_EQ(about.getMakerLabel().getBounds(), Rect(13, 416, 874, 21));
    EXPECT_EQ(about.getLinkLabel().getText(), "www.brenvo.com");
    EXPECT_EQ(about.getMakerLabel().getJustificationType(), juce::Justification::bottomRight);
}

TEST_F(AboutComponentTest, aClickHidesItAndOnlyTheLinkOpensTheSite)
{
    auto& e = openEditor();
    auto& about = e.getAboutBox();
    about.setVisible(true);
    // A click on the version label, in the about box's own coordinates, must hide the box and
    // request no launch.
    about.mouseDown(
        quorin::test::mouseEventAt(about, about.getVersionLabel().getBounds().getCentre().toFloat()));
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(launched.isEmpty());

    about.setVisible(true);
    auto& link = about.getLinkLabel();
    // Here the event is placed relative to the link label, 2 px into its corner. The box hides as
    // before, and this time exactly one launch is recorded.
    about.mouseDown(quorin::test::mouseEventAt(link, {2.0f, 2.0f}));
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(launched, juce::StringArray({"xdg-open https://www.brenvo.com"}));
}

TEST(AboutComponentHost, hostNameIsTheAddressBetweenSchemeAndPathOrPort)
{
    // Each pair is an address and the host expected from it. The scheme is dropped, and the host
    // ends at the first '/' or ':'. An address with no scheme keeps everything up to its slash.
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.brenvo.com", "www.brenvo.com"},
        {"https://www.brenvo.com/product/sorvel", "www.brenvo.com"},
        {"http://brenvo.com:8080/x", "brenvo.com"},
        {"www.brenvo.com/", "www.brenvo.com"},
    };
    for (const auto& [address, host] : cases)
        EXPECT_EQ(bv::Sorvel::AboutComponent::getHostName(address), host) << address;
}
} // namespace
} // namespace orlamo::test
