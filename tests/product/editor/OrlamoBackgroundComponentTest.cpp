/*
 * Checks the editor's background panel: its fixed labels and their places, the output wire that
 * follows the ducking parameter, its faint disabled drawing, and how it recolours when the theme
 * changes. The panel keeps a cached image, so each test that changes the theme or the ducking
 * value first makes the panel take the change (a repaint, or handleUpdateNowIfNeeded) and only
 * then renders it. Two tests change ducking from another thread, to show the value reaches the
 * panel through its update rather than by a direct call.
 */
#include "product/editor/OrlamoBackgroundComponent.h"
#include "tests/product/editor/OrlamoLooksTestSupport.h"

#include <atomic>
#include <thread>

namespace orlamo::test
{
namespace
{
OrlamoBackgroundComponent& findBackground(juce::Component& editor)
{
    // Only direct children of the editor are searched. A panel nested deeper would not be found,
    // and the test would fail with the exception below.
    for (auto* child : editor.getChildren())
        if (auto* background = dynamic_cast<OrlamoBackgroundComponent*>(child))
            return *background;
    throw std::runtime_error("no background panel");
}

using Panel = OrlamoBackgroundComponent;

TEST_F(OrlamoLooksFixture, backgroundLabelsInOrderAndTheirPlacesAtTheDefaultSize)
{
    struct Expected
    {
        const char* text;
        bool title;
        juce::Rectangle<int> bounds;
    };
    // Each entry gives a label's text, whether it is marked as a title, and its bounds inside the
    // panel, in child order. Titles at -1 overhang the panel's edge by one pixel, and neighbouring
    // titles overlap: "Inputs" ends at -1 + 142 = 141, while "Delay" starts at 139.
    const Expected expected[] = {
        {"Inputs", true, {-1, -1, 142, 31}},     {"Delay", true, {139, -1, 169, 31}},
        {"Mod", true, {306, -1, 151, 31}},       {"Feedback", true, {455, -1, 142, 31}},
        {"Output", true, {595, -1, 286, 31}},    {"Filter", true, {574, 220, 307, 31}},
        {"Reverse", true, {310, 220, 134, 31}},  {"Freq Shift", true, {148, 220, 164, 31}},
        {"L-R cross", true, {-1, 220, 151, 31}}, {"Overdrive", true, {442, 220, 134, 31}},
        {"Left", false, {18, 64, 47, 27}},       {"Ping", false, {77, 319, 74, 20}},
        {"Right", false, {230, 333, 81, 20}},    {"Left", false, {149, 333, 81, 20}},
        {"Pong", false, {77, 333, 74, 20}},      {"Direct", false, {9, 333, 62, 20}},
        {"L F O", false, {772, 262, 52, 20}},    {"Right", false, {9, 160, 62, 27}},
    };
    // Because the table's length is tied to numLabels at compile time, adding or removing a label
    // breaks the build until the table is updated.
    static_assert(std::size(expected) == Panel::numLabels);

    auto& background = findBackground(openEditor());
    ASSERT_EQ(background.getBounds(), juce::Rectangle<int>(10, 58, 880, 365));
    // The child count must equal numLabels, so the labels are the panel's only children. The loop
    // also checks that child i is label i.
    ASSERT_EQ(background.getNumChildComponents(), Panel::numLabels);
    for (int i = 0; i < Panel::numLabels; ++i)
    {
        SCOPED_TRACE(i);
        const auto& label = background.getLabel(i);
        EXPECT_EQ(background.getChildComponent(i), &label);
        EXPECT_EQ(label.getText(), expected[i].text);
        EXPECT_EQ((bool)label.getProperties().getWithDefault("title", false), expected[i].title);
        EXPECT_EQ(label.getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE(label.isVisible());
        EXPECT_EQ(label.getBounds(), expected[i].bounds);
    }
    EXPECT_TRUE(background.getLabel(Panel::lfoCaption).getFont().isBold());
    EXPECT_TRUE(background.isOpaque());
    // A non-null cached image means the panel draws from a buffer, which is why the theme tests
    // below must repaint it before a snapshot.
    EXPECT_NE(background.getCachedComponentImage(), nullptr);
}

TEST_F(OrlamoLooksFixture, duckingShortensTheOutputWireAndMovesItsBracketLeft)
{
    auto& editor = openEditor();
    auto& background = findBackground(editor);
    auto* ducking = processor->getParam("duckingActive");
    ASSERT_NE(ducking, nullptr);

    // At 900 x 450 the Output section starts at x 596 and the wires reach 18 px into it; the
    // upper wire runs along y 77.
    for (bool light : {true, false})
    {
        SCOPED_TRACE(light ? "light" : "dark");
        editor.getLooks().product.setThemeColours(light);
        const auto area = juce::Colour(light ? 0xffa2a2a2 : 0xff161616);
        const auto wire = juce::Colour(light ? 0xffa1a1a1 : 0xff1d1d1d);

        // Ducking off: the upper wire still reaches x 605, and the bracket's vertical run is at x
        // 614, while x 596 shows the plain area colour.
        ducking->setValue(0.0, 0);
        // The change is applied at once instead of waiting for the message loop, so the render
        // that follows already shows the new state.
        background.handleUpdateNowIfNeeded();
        auto image = render(background);
        EXPECT_EQ(image.getPixelAt(605, 77), wire);
        EXPECT_EQ(image.getPixelAt(614, 120), wire);
        EXPECT_EQ(image.getPixelAt(596, 120), area);

        // The change may come from any thread: it reaches the panel through its update.
        std::thread([ducking] { ducking->setValue(1.0, 0); }).join();
        background.handleUpdateNowIfNeeded();
        image = render(background);
        // Ducking on reverses all three pixels. The wire no longer reaches 605, and the bracket
        // has moved left onto x 596.
        EXPECT_EQ(image.getPixelAt(605, 77), area);
        EXPECT_EQ(image.getPixelAt(614, 120), area);
        EXPECT_EQ(image.getPixelAt(596, 120), wire);
    }
}

TEST_F(OrlamoLooksFixture, disabledPanelDrawsWiresFaintly)
{
    auto& background = findBackground(openEditor());
    background.setEnabled(false);
    const auto image = render(background);
    // A disabled panel draws the wire at alpha 102 of 255, which is 40 %, over the area colour.
    // The expected pixel is that blend worked out exactly.
    const auto wire = juce::Colour(0xffa1a1a1).withAlpha((juce::uint8)102);
    EXPECT_EQ(image.getPixelAt(605, 77), juce::Colour(0xffa2a2a2).overlaidWith(wire));
}

TEST_F(OrlamoLooksFixture, themeSwitchRecoloursTheCachedBackground)
{
    auto& editor = openEditor();
    auto& background = findBackground(editor);
    // Both points are given in panel coordinates plus the panel's origin at (10, 58), so in the
    // editor they land at (310, 68) and (310, 158).
    const juce::Point<int> strip(10 + 300, 58 + 10), area(10 + 300, 58 + 100);

    auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    const auto lightStrip = image.getPixelAt(strip.x, strip.y), lightArea = image.getPixelAt(area.x, area.y);
    EXPECT_EQ(lightArea, juce::Colour(0xffa2a2a2));

    for (bool dark : {true, false})
    {
        editor.getLooks().product.setThemeColours(!dark);
        // Changing the colours alone does not update the cached image, so the panel is repainted
        // before each snapshot.
        background.repaint();
        image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getPixelAt(area.x, area.y), juce::Colour(dark ? 0xff161616 : 0xffa2a2a2));
        // After dark the strip must differ from its first light colour. Back in light it must
        // match that colour again exactly.
        EXPECT_EQ(image.getPixelAt(strip.x, strip.y) == lightStrip, !dark);
    }
}

// The panel is cached as an image: the editor's theme switch must refresh it too.
TEST_F(OrlamoLooksFixture, themeSwitchThroughTheEditorRecoloursEveryPanel)
{
    auto& editor = openEditor();
    const juce::Point<int> strip(330, 282), area(330, 320); // the Reverse section, clear of controls
    // Light, then dark, then light again, so the switch back is checked as well as the first
    // switch.
    for (bool dark : {false, true, false})
    {
        SCOPED_TRACE(dark ? "dark" : "light");
        editor.setCurrentTheme(dark);
        const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getPixelAt(area.x, area.y), juce::Colour(dark ? 0xff161616 : 0xffa2a2a2));
        EXPECT_EQ(image.getPixelAt(strip.x, strip.y), juce::Colour(dark ? 0xff999999 : 0xff333333));

        const auto accent = juce::Colour(dark ? 0xffa56b2a : 0xffb07200);
        // Besides the panels, the header's accent colour and the dark flag of two other looks
        // follow the same switch.
        EXPECT_EQ(editor.getLooks().header.findColour(quorin::ColourIds::headerIconDownColourId), accent);
        EXPECT_EQ(OrlamoLookAndFeel::isDark(editor.getLooks().transparentButton), dark);
        EXPECT_EQ(OrlamoLookAndFeel::isDark(editor.getLooks().numberSlider), dark);
    }
}

TEST_F(OrlamoLooksFixture, panelLeavesDuckingSafelyWhileAnotherThreadChangesIt)
{
    auto& editor = openEditor();
    editor.getLooks().product.setThemeColours(true);
    auto* ducking = processor->getParam("duckingActive");
    std::atomic<bool> running{true};
    // The automation thread flips ducking between 0 and 1 as fast as it can until running is
    // cleared, so panels are built while the value keeps changing.
    std::thread automation(
        [&]
        {
            for (int i = 0; running.load(); ++i)
                ducking->setValue((double)(i & 1), 0);
        });
    std::unique_ptr<OrlamoBackgroundComponent> panel;
    for (int i = 0; i < 300; ++i)
    {
        // Each new panel replaces the previous one, so 300 panels are each built and brought up to
        // date while the other thread writes.
        panel = std::make_unique<OrlamoBackgroundComponent>(*processor, editor.getLayout());
        panel->handleUpdateNowIfNeeded();
    }
    running = false;
    automation.join();

    // The last panel, in the editor, draws the wire the last change asks for (see the ducking test
    // for the places).
    editor.addAndMakeVisible(*panel);
    panel->setBounds(findBackground(editor).getBounds());
    panel->handleUpdateNowIfNeeded();
    // The value is read after the thread has joined, so it is final. The last panel must draw the
    // wire or the area colour at (605, 77) to match it.
    const bool ducked = ducking->getValue() > 0.5;
    EXPECT_EQ(render(*panel).getPixelAt(605, 77), juce::Colour(ducked ? 0xffa2a2a2 : 0xffa1a1a1));
}
} // namespace
} // namespace orlamo::test
